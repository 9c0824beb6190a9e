//===- platform/afx/controls_win32.cpp - Control entries on Windows -------===//
//
// The entries of combo boxes and list boxes go in as UTF-16 (SendMessageW):
// the program's UTF-8 whole, whatever the ANSI code page could hold.
//
//===----------------------------------------------------------------------===//
#include "platform/afx/window_win32_p.h"
#include "platform/system/wide_text.h"

namespace brisko::afx {

int AddEntry(HWND control, UINT message, const char* utf8) {
  const std::wstring wide = brisko::platform::WideFromUtf8(utf8 != nullptr ? utf8 : "");
  return static_cast<int>(SendMessageW(control, message, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

} // namespace brisko::afx
