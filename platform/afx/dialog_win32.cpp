//===- platform/afx/dialog_win32.cpp - Modal dialogs over DialogBoxParam --===//
//
// The dialog is Windows' own, made from the executable's DIALOGEX resource:
// dialog units, the template's font, the tab order, Enter, Escape and the
// system menu are the system's. It is a Unicode window (DialogBoxParamW).
// At WM_INITDIALOG the CDialog subclasses the
// window, so that every message after it meets the message map first and
// the dialog manager's procedure (DefDlgProc) as the default. As MFC does,
// a dialog that OnInitDialog left where the template put it is centred on
// its owner (a dialog without one on its monitor's work area), kept on
// that work area.
//
// The dialog follows the DPI of the screen it is on (the program is per
// monitor aware): at WM_DPICHANGED it takes the place the system suggests
// and is laid out again from its template at the new DPI, the font made
// afresh at that density and every control put where the template's
// dialog units map to with it, as the dialog manager would have made it
// there (dialog_dpi_win32.cpp). The dialog manager's own handling of the
// change, where the system has one, is turned off so that both do not.
//
//===----------------------------------------------------------------------===//
#include "platform/afx/announcement_win32.h"
#include "platform/afx/window_win32_p.h"

#include <algorithm>

#include "platform/afx/dialog_dpi_win32.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The position that centres `size` on `around`, kept inside `area`.
int Centred(LONG aroundStart, LONG aroundEnd, LONG size, LONG areaStart, LONG areaEnd) {
  const LONG start = aroundStart + ((aroundEnd - aroundStart) - size) / 2;
  // A dialog larger than the area keeps its top-left corner on it.
  return static_cast<int>(std::max(areaStart, std::min(start, areaEnd - size)));
}

void CentreOnOwner(HWND hwnd) {
  const HWND owner = GetWindow(hwnd, GW_OWNER);
  const bool aroundOwner = owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(aroundOwner ? owner : hwnd, MONITOR_DEFAULTTONEAREST), &monitor))
    return;
  RECT dialog{};
  RECT around = monitor.rcWork;
  if (!GetWindowRect(hwnd, &dialog) || (aroundOwner && !GetWindowRect(owner, &around))) return;
  const RECT& area = monitor.rcWork;
  const int x = Centred(around.left, around.right, dialog.right - dialog.left, area.left, area.right);
  const int y = Centred(around.top, around.bottom, dialog.bottom - dialog.top, area.top, area.bottom);
  SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// What DialogBoxParam hands WM_INITDIALOG.
struct DialogStart {
  CDialog* dialog;
  UINT templateId;
};

// Posted when the dialog is shown (WM_SHOWWINDOW comes just before it is),
// so that it comes once the dialog is on the screen: a modal dialog
// without WS_VISIBLE shows only when its queue is first empty.
UINT PromptMessage() { return RegisterWindowMessageW(L"Brisko.AnnouncePrompt"); }

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The chooser opens with its question. Shown by a call (not again as its
  // owner comes back from a minimise, lParam SW_PARENTOPENING).
  if (message == WM_SHOWWINDOW && wParam != FALSE && lParam == 0) {
    PostMessageW(hwnd, PromptMessage(), 0, 0);
    return FALSE;
  }
  if (message == PromptMessage()) {
    brisko::afx::AnnouncePrompt(hwnd);
    return TRUE;
  }
  // Everything else reaches the CDialog through its subclassing, before
  // the dialog manager calls this procedure: a change of DPI the message
  // map left alone reaches the dialog manager's default here.
  if (message == WM_DPICHANGED) {
    if (!brisko::afx::FollowDpiChange(hwnd, HIWORD(wParam), reinterpret_cast<const RECT*>(lParam))) return FALSE;
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
    return TRUE;
  }
  if (message == WM_NCDESTROY) brisko::afx::ForgetDpiLayout(hwnd);
  if (message != WM_INITDIALOG) return FALSE;
  const auto* start = reinterpret_cast<const DialogStart*>(lParam);
  CDialog* dialog = start->dialog;
  brisko::afx::Subclass(*dialog, hwnd);
  brisko::afx::KeepDpiLayout(hwnd, start->templateId);
  RECT before{};
  GetWindowRect(hwnd, &before);
  brisko::afx::ClearIconTexts(hwnd);
  // TRUE: the dialog manager gives the focus to the first tab stop.
  const BOOL result = dialog->OnInitDialog();
  RECT after{};
  if (IsWindow(hwnd) && GetWindowRect(hwnd, &after) && SameRect(before, after)) CentreOnOwner(hwnd);
  return result;
}

} // namespace

namespace brisko::afx {

HWND ActiveWindowOfProgram() { return GetActiveWindow(); }

INT_PTR RunModalDialog(CDialog& dialog, UINT templateId, HWND owner) {
  // The W function: a Unicode dialog, whose template texts (UTF-16 in the
  // resource) and every text set later show whole in any ANSI code page.
  DialogStart start{&dialog, templateId};
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), owner,
                                         &DialogProc, reinterpret_cast<LPARAM>(&start));
  if (result == -1) Report("dialog template (DialogBoxParam failed)", templateId);
  // WM_NCDESTROY has detached the dialog.
  return result;
}

void EndModalDialog(HWND hwnd, int result) {
  if (hwnd != nullptr) ::EndDialog(hwnd, result);
}

} // namespace brisko::afx
