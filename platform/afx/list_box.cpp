//===- platform/afx/list_box.cpp - List box wrapper -----------------------===//
//
// The wrapper is its messages, on both platforms.
//
//===----------------------------------------------------------------------===//
#include "platform/afx/afxwin.h"

// On Windows the text goes to the control as UTF-16 (controls_win32.cpp).
#ifndef _WIN32
int CListBox::AddString(const char* text) {
  return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
#endif

int CListBox::SetCurSel(int index) {
  return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int CListBox::GetCurSel() { return static_cast<int>(SendMessage(LB_GETCURSEL, 0, 0)); }

int CListBox::GetCount() { return static_cast<int>(SendMessage(LB_GETCOUNT, 0, 0)); }
