//===- app/brisko_app.cpp - The application object -----------------------===//
//
// Start-up: sockets, common controls, then the main dialog, run modally as
// the main window. There is no message loop afterwards: when the dialog
// closes, the program ends.
//
//===----------------------------------------------------------------------===//
#include "app/brisko_app.h"

#include "app/brisko_dlg.h"
#include "platform/afx/afxsock.h"

BEGIN_MESSAGE_MAP(CBriskoApp, CWinApp)
  ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CBriskoApp::CBriskoApp() = default;

CBriskoApp theApp;

BOOL CBriskoApp::InitInstance() {
  if (!AfxSocketInit()) return FALSE;

  InitCommonControls();
  CWinApp::InitInstance();
  AfxEnableControlContainer();

  CBriskoDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();

  return FALSE;
}
