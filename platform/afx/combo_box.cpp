//===- platform/afx/combo_box.cpp - Combo box wrapper ---------------------===//
//
// The wrapper is its messages, on both platforms.
//
//===----------------------------------------------------------------------===//
#include "platform/afx/afxwin.h"

// On Windows the text goes to the control as UTF-16 (controls_win32.cpp).
#ifndef _WIN32
int CComboBox::AddString(const char* text) {
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
#endif

int CComboBox::SetCurSel(int index) {
  return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int CComboBox::GetCurSel() { return static_cast<int>(SendMessage(CB_GETCURSEL, 0, 0)); }
