//===- app/resource.h - Resource ids of Brisko ---------------------*- C++ -*-===//
#pragma once

#define IDM_ABOUTBOX 0x0010
#define IDM_REFETCH 0x0020
#define IDM_SUBMIT 0x0030
#define IDM_OPEN_PAGE 0x0040
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN 102
#define IDD_CHOOSE 103
#define IDS_REFETCH 104
#define IDS_SUBMIT 105
#define IDS_OPEN_PAGE 106
#define IDR_MAINFRAME 128
#define IDC_DRIVES 1000
#define IDC_DISCID 1001
#define IDC_RESULT 1002
#define IDC_REFRESH 1003
#define IDC_CANDIDATES 1004
#define IDC_VERSION 1005
