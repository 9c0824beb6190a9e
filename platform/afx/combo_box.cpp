//===- platform/afx/combo_box.cpp - Combo box wrapper ---------------------===//
//
// The wrapper is its messages, on both platforms; the entries' text goes in
// as the backend takes it (UTF-16 on Windows, controls_win32.cpp).
//
//===----------------------------------------------------------------------===//
#include "platform/afx/window_backend_p.h"

int CComboBox::AddString(const char* text) {
  return brisko::afx::AddEntry(m_hWnd, CB_ADDSTRING, text != nullptr ? text : "");
}

int CComboBox::SetCurSel(int index) {
  return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int CComboBox::GetCurSel() { return static_cast<int>(SendMessage(CB_GETCURSEL, 0, 0)); }
