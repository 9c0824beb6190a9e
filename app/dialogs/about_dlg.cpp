//===- app/dialogs/about_dlg.cpp - The About box ---------------------------------===//
#include "app/dialogs/about_dlg.h"

CAboutDlg::CAboutDlg() : CDialog(CAboutDlg::IDD) {}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()
