//===- platform/afx/dialog_dpi_win32.h - A dialog at a new DPI ---*- C++ -*-===//
//
// What a dialog made from a template does when the screen's density under
// it changes (WM_DPICHANGED, a move to a monitor of another DPI): it takes
// the rectangle the system suggests, makes its template's font again at
// the new DPI and puts each control where the template's dialog units map
// with that font, so that the dialog is at the new DPI what the dialog
// manager would have made it there: sharp, and nothing cut.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

namespace brisko::afx {

// At WM_INITDIALOG: the dialog remembers its template, and the dialog
// manager's own following of a DPI change (Windows 10's, where there is
// one) is turned off, as this one takes its place.
void KeepDpiLayout(HWND dialog, UINT templateId);

// At WM_DPICHANGED: the dialog laid out again at `dpi`, in `suggested`'s
// place (its top-left corner; the size is the template's). False when the
// dialog has no template to follow (it is then left as it is).
bool FollowDpiChange(HWND dialog, UINT dpi, const RECT* suggested);

// At WM_NCDESTROY: the font of the last change goes with the dialog.
void ForgetDpiLayout(HWND dialog);

} // namespace brisko::afx
