//===- platform/afx/window_backend_p.h - What each backend gives -*- C++ -*-===//
//
// Private to the dialog layer. CWnd, CMenu, the control wrappers, dialog
// data exchange, CDialog's modal run and the application's run are written
// once (wnd.cpp, combo_box.cpp, list_box.cpp, dialog.cpp, win_app.cpp) over
// these few calls, which each backend gives for its own windows: over Qt
// widgets (*_qt.cpp) and over the system's windows (*_win32.cpp). Texts are
// UTF-8 on both sides of this seam. Every call that takes a window takes
// nullptr too, and then does nothing (or gives nothing).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <string_view>

#include "platform/afx/afxwin.h"

namespace brisko::afx {

// Prints one line on stderr about something the layer does not handle.
void Report(const char* what, unsigned long long value);

// --- A window and its CWnd --------------------------------------------------

// Links `wnd` to the dialog's control `hwnd` (DDX_Control): the wrapper
// talks to the control through its messages, and is detached when the
// control's dialog goes.
void AttachControl(CWnd& wnd, HWND hwnd);
// Makes `hwnd` forget `wnd` when `wnd` is the object linked to it (by
// AttachControl or as the dialog's own CWnd); another object's link stays.
void UnlinkWnd(HWND hwnd, const CWnd& wnd);

// The window's own procedure, for what no message map handled.
LRESULT DefaultProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// --- What a window is asked ---------------------------------------------------

// The dialog's child `id` (the first, for repeated ids); nullptr when absent.
HWND DialogItem(HWND dialog, int id);
std::string TextOfWindow(HWND hwnd);
void SetTextOfWindow(HWND hwnd, std::string_view utf8);
// Whether the window has a system menu that CMenu can reach; `revert` as
// GetSystemMenu takes it (Windows puts its menu back then, and gives none).
bool HasSystemMenu(HWND hwnd, BOOL revert);
bool IsMinimized(HWND hwnd);
// The client area, from 0,0; empty for no window.
RECT ClientRectOf(HWND hwnd);

// --- The system menu of `owner`, found afresh each time (it may have gone) ---

BOOL AppendSystemMenuItem(HWND owner, UINT flags, UINT id, const char* utf8);
// The number of items; -1 without a menu.
int SystemMenuItemCount(HWND owner);
// The command of the item at `position`; 0 for a separator, (UINT)-1 for none.
UINT SystemMenuItemId(HWND owner, int position);
// The item's text; empty for none.
std::string SystemMenuItemText(HWND owner, UINT position, UINT flags);

// --- The application -----------------------------------------------------------

// The busy pointer over the program's windows, on (`busy`) or off again:
// what BeginWaitCursor and EndWaitCursor do at the ends of their count.
void ShowBusyPointer(bool busy);

// What AfxWinMain does once the user interface is up (win_app.cpp):
// InitInstance, then ExitInstance, whose status it gives.
int RunApplication(CWinApp& app);

// --- Modal dialogs ------------------------------------------------------------

// The program's window that is active now, owner of a dialog that has no other.
HWND ActiveWindowOfProgram();
// Makes the window of `dialog` from template `templateId`, owned by `owner`
// (may be nullptr), sends it WM_INITDIALOG and runs it until EndDialog: the
// result given there, or -1 when there is no such template. The window is
// gone on return, and has detached `dialog`.
INT_PTR RunModalDialog(CDialog& dialog, UINT templateId, HWND owner);
// Ends the modal loop of the dialog window `hwnd` with `result`.
void EndModalDialog(HWND hwnd, int result);

// --- Controls ---------------------------------------------------------------

// CB_ADDSTRING or LB_ADDSTRING (`message`) with the entry `utf8`: the index it went in at.
int AddEntry(HWND control, UINT message, const char* utf8);

} // namespace brisko::afx
