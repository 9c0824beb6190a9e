//===- platform/afx/list_box.cpp - List box wrapper -----------------------===//
//
// The wrapper is its messages, on both platforms; the entries' text goes in
// as the backend takes it (UTF-16 on Windows, controls_win32.cpp).
//
//===----------------------------------------------------------------------===//
#include "platform/afx/window_backend_p.h"

int CListBox::AddString(const char* text) {
  return brisko::afx::AddEntry(m_hWnd, LB_ADDSTRING, text != nullptr ? text : "");
}

// An index of -1 clears the selection and returns LB_ERR, though nothing failed.
int CListBox::SetCurSel(int index) {
  return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int CListBox::GetCurSel() { return static_cast<int>(SendMessage(LB_GETCURSEL, 0, 0)); }

int CListBox::GetCount() { return static_cast<int>(SendMessage(LB_GETCOUNT, 0, 0)); }
