//===- platform/afx/win_app_win32.cpp - Application start on Windows -----===//
//
// The arguments the application object keeps are the command line's own,
// in UTF-8 as every string of the program: split from GetCommandLineW as
// the C runtime splits it (CommandLineToArgvW), not main's argv, which has
// lost what the ANSI code page lacks.
//
//===----------------------------------------------------------------------===//
#include "platform/afx/window_win32_p.h"

#include <shellapi.h> // after <windows.h>, which window_win32_p.h includes

#include <memory>
#include <string>
#include <vector>

#include "platform/system/wide_text.h"

namespace {

// The program's arguments after its name; main's argv should the system not split the line.
std::vector<std::string> Arguments(int argc, char* argv[]) {
  std::vector<std::string> arguments;
  int count = 0;
  // The system's array, freed however the copy ends (an allocation that throws included).
  const std::unique_ptr<wchar_t*, decltype(&LocalFree)> list{CommandLineToArgvW(GetCommandLineW(), &count),
                                                             &LocalFree};
  if (list != nullptr) {
    for (int i = 1; i < count; ++i) arguments.push_back(brisko::platform::Utf8FromWide(list.get()[i]));
    return arguments;
  }
  arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  return arguments;
}

} // namespace

int AfxWinMain(CWinApp& app, int argc, char* argv[]) {
  // The common controls of version 6 (the manifest asks for them) need
  // their classes registered before the first dialog is made.
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
  app.m_arguments = Arguments(argc, argv);
  return brisko::afx::RunApplication(app);
}

void brisko::afx::ShowBusyPointer(bool busy) {
  // The busy one is kept over the windows by their WM_SETCURSOR (wnd_win32.cpp).
  ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(busy ? 32650 : 32512))); // IDC_APPSTARTING, IDC_ARROW
}
