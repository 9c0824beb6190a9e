//===- platform/afx/dialog_win32.cpp - Modal dialogs over DialogBoxParam --===//
//
// The dialog is Windows' own, made from the executable's DIALOGEX resource:
// dialog units, the template's font, the tab order, Enter, Escape and the
// system menu are the system's. It is a Unicode window (DialogBoxParamW).
// At WM_INITDIALOG the CDialog subclasses the
// window, so that every message after it meets the message map first and
// the dialog manager's procedure (DefDlgProc) as the default.
//
//===----------------------------------------------------------------------===//
#include "platform/afx/window_win32_p.h"

namespace {

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  // Everything else reaches the CDialog through its subclassing, before
  // the dialog manager calls this procedure.
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = reinterpret_cast<CDialog*>(lParam);
  brisko::afx::Subclass(*dialog, hwnd);
  // TRUE: the dialog manager gives the focus to the first tab stop.
  return dialog->OnInitDialog();
}

} // namespace

namespace brisko::afx {

HWND ActiveWindowOfProgram() { return GetActiveWindow(); }

INT_PTR RunModalDialog(CDialog& dialog, UINT templateId, HWND owner) {
  // The W function: a Unicode dialog, whose template texts (UTF-16 in the
  // resource) and every text set later show whole in any ANSI code page.
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), owner,
                                         &DialogProc, reinterpret_cast<LPARAM>(&dialog));
  if (result == -1) Report("dialog template (DialogBoxParam failed)", templateId);
  // WM_NCDESTROY has detached the dialog.
  return result;
}

void EndModalDialog(HWND hwnd, int result) {
  if (hwnd != nullptr) ::EndDialog(hwnd, result);
}

} // namespace brisko::afx
