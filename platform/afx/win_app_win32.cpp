//===- platform/afx/win_app_win32.cpp - Application start on Windows -----===//
#include "platform/afx/window_win32_p.h"

int AfxWinMain(CWinApp& app, int argc, char* argv[]) {
  // The common controls of version 6 (the manifest asks for them) need
  // their classes registered before the first dialog is made.
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
  app.m_arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  const BOOL run = app.InitInstance();
  // The main window was a local of InitInstance in a dialog-based program;
  // it is gone now, so the pointer must not outlive it.
  app.m_pMainWnd = nullptr;
  if (run) brisko::afx::Report("message loop after InitInstance (not supported)", 0);
  return app.ExitInstance();
}

void CCmdTarget::BeginWaitCursor() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr || app->m_nWaitCursorCount++ > 0) return;
  // Kept over the windows by their WM_SETCURSOR (wnd_win32.cpp).
  ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32650))); // IDC_APPSTARTING
}

void CCmdTarget::EndWaitCursor() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr || app->m_nWaitCursorCount == 0 || --app->m_nWaitCursorCount > 0) return;
  ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512))); // IDC_ARROW
}
