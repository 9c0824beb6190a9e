//===- platform/afx/win_app.cpp - The application object on both platforms ===//
#include <cstdio>
#include <string>

#include "platform/afx/window_backend_p.h"

namespace {
CWinApp* g_app = nullptr; // the one application object, as AfxGetApp finds it
}

CWinApp::CWinApp(const char*) { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

void CWinApp::OnHelp() {
  // The original opens the program's help file; Brisko ships none, so the
  // command does nothing rather than show an error.
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp* AfxGetApp() { return g_app; }

void AfxEnableControlContainer() {}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
  for (const std::string& argument : m_arguments) {
    if (argument.empty() || argument[0] == '-') continue;
    info.m_strFileName = argument;
    return;
  }
}

int CWinApp::OnNoDisplay(const std::string& reason) {
  std::fprintf(stderr, "%s\n", reason.c_str());
  return 2;
}


int brisko::afx::RunApplication(CWinApp& app) {
  const BOOL run = app.InitInstance();
  // The main window was a local of InitInstance in a dialog-based program;
  // it is gone now, so the pointer must not outlive it.
  app.m_pMainWnd = nullptr;
  if (run) Report("message loop after InitInstance (not supported)", 0);
  return app.ExitInstance();
}
