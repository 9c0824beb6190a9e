//===- platform/afx/window_win32_p.h - Windows backend internals -*- C++ -*-===//
//
// The link between a system window and the CWnd that stands for it: a
// window property holds the object, another the window procedure a dialog
// had before its CWnd subclassed it. No table of the program's own: the
// window carries its object, and forgets it when it is destroyed.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "platform/afx/afxwin.h"
#include "platform/afx/window_backend_p.h"

namespace brisko::afx {

// The CWnd attached to `hwnd`; nullptr when none is.
CWnd* WndFromHandle(HWND hwnd);

// Attaches `wnd` to `hwnd` and routes the window's messages through
// CWnd::WindowProc, the message map first, then the procedure it had.
void Subclass(CWnd& wnd, HWND hwnd);

} // namespace brisko::afx
