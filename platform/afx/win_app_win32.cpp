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
  return brisko::afx::RunApplication(app);
}
