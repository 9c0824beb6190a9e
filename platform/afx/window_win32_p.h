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

namespace brisko::afx {

// A line on stderr for what the layer does not handle, as the Qt one gives.
void Report(const char* what, unsigned long long value);

// The CWnd attached to `hwnd`; nullptr when none is.
CWnd* WndFromHandle(HWND hwnd);

// Attaches `wnd` to the control `hwnd` (no subclassing: the wrappers talk to
// the control through its messages).
void AttachControl(CWnd& wnd, HWND hwnd);

// Attaches `wnd` to `hwnd` and routes the window's messages through
// CWnd::WindowProc, the message map first, then the procedure it had.
void Subclass(CWnd& wnd, HWND hwnd);

} // namespace brisko::afx
