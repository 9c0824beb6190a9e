//===- platform/afx/controls_win32.cpp - Control entries on Windows -------===//
#include "platform/afx/window_win32_p.h"

namespace brisko::afx {

int AddEntry(HWND control, UINT message, const char* text) {
  return static_cast<int>(::SendMessage(control, message, 0, reinterpret_cast<LPARAM>(text)));
}

} // namespace brisko::afx
