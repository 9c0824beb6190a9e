//===- app/dialogs/about_dlg.cpp - The About box ---------------------------------===//
#include "app/dialogs/about_dlg.h"

#include "platform/afx/resources.h"

CAboutDlg::CAboutDlg() : CDialog(CAboutDlg::IDD) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The box shows only the icon: the name and the version, read from the
  // program's own version record, are its text for a screen reader.
  SetDlgItemText(IDC_VERSION, "Brisko バージョン " + AfxProductVersionText());
  return TRUE;
}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()
