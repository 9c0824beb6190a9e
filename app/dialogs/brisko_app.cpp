//===- app/dialogs/brisko_app.cpp - The application object -----------------------===//
//
// Start-up: sockets, common controls, then the main dialog, run modally as
// the main window, on the drive the command line names (the desktop passes
// the disc it was asked to open: "D:", "/dev/sr0", "cdda://sr0", a mount
// point). There is no message loop afterwards: when the dialog closes, the
// program ends.
//
//===----------------------------------------------------------------------===//
#include "app/dialogs/brisko_app.h"

#include <cstdio>

#include "app/dialogs/brisko_dlg.h"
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

  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);

  CBriskoDlg dlg;
  dlg.m_driveName = cmdInfo.m_strFileName;
  m_pMainWnd = &dlg;
  dlg.DoModal();

  return FALSE;
}

int CBriskoApp::OnNoDisplay(const std::string& reason) {
  // The same status as a usage error: the window cannot be had this way.
  std::fprintf(stderr, "brisko: cannot open the window: %s; brisko --lookup and brisko --disc-id need no display\n",
               reason.c_str());
  return 2;
}
