//===- app/resource.h - Resource ids of Brisko ---------------------*- C++ -*-===//
#pragma once

// Defines distinct integer ids as preprocessor macros, a form that a Windows resource script can
// share with C++ code.
#define IDM_ABOUTBOX 0x0010
#define IDM_REFETCH 0x0020
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN 102
#define IDD_CHOOSE 103
#define IDS_REFETCH 104
#define IDR_MAINFRAME 128
#define IDC_DRIVES 1000
#define IDC_DISCID 1001
#define IDC_RESULT 1002
#define IDC_REFRESH 1003
#define IDC_CANDIDATES 1004
