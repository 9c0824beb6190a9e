//===- platform/afx/controls_win32.cpp - Control texts on Windows ---------===//
//
// The entries of combo boxes and list boxes go in as UTF-16 (SendMessageW):
// the program's UTF-8 whole, whatever the ANSI code page could hold.
//
//===----------------------------------------------------------------------===//
#include "platform/afx/window_win32_p.h"
#include "platform/system/wide_text.h"

namespace {

int AddEntry(HWND control, UINT message, const char* text) {
  const std::wstring wide = text != nullptr ? brisko::platform::WideFromUtf8(text) : std::wstring();
  return static_cast<int>(SendMessageW(control, message, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

} // namespace

int CComboBox::AddString(const char* text) { return AddEntry(m_hWnd, CB_ADDSTRING, text); }

int CListBox::AddString(const char* text) { return AddEntry(m_hWnd, LB_ADDSTRING, text); }
