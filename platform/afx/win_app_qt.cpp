//===- platform/afx/win_app_qt.cpp - Application object over QApplication -===//
#include <QApplication>

#include <cstdio>

#include "platform/afx/afxwin.h"
#include "platform/afx/window_p.h"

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

void InitCommonControls() {}

void AfxEnableControlContainer() {}

int AfxWinMain(CWinApp& app, int argc, char* argv[]) {
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("brisko"));
  QApplication::setDesktopFileName(QStringLiteral("brisko"));
  QApplication::setApplicationVersion(QString::fromStdString(AfxProductVersionText()));
  const BOOL run = app.InitInstance();
  // The main window was a local of InitInstance in a dialog-based program;
  // it is gone now, so the pointer must not outlive it.
  app.m_pMainWnd = nullptr;
  if (run) brisko::afx::Report("message loop after InitInstance (not supported)", 0);
  return app.ExitInstance();
}
