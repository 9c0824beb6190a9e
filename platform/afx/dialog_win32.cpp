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

INT_PTR CDialog::DoModal() {
  // A dialog without a parent of its own is owned by the main window, as on
  // the original, or else by the window active in the program.
  CWnd* parent = m_pParentWnd;
  if (parent == nullptr && AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd != this)
    parent = AfxGetApp()->m_pMainWnd;
  HWND owner = parent != nullptr ? parent->m_hWnd : nullptr;
  if (owner == nullptr) owner = GetActiveWindow();
  // The W function: a Unicode dialog, whose template texts (UTF-16 in the
  // resource) and every text set later show whole in any ANSI code page.
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_templateId), owner,
                                         &DialogProc, reinterpret_cast<LPARAM>(this));
  if (result == -1) brisko::afx::Report("dialog template (DialogBoxParam failed)", m_templateId);
  // The window is gone; WM_NCDESTROY has detached it already.
  Detach();
  return result;
}

void CDialog::EndDialog(int result) {
  if (m_hWnd != nullptr) ::EndDialog(m_hWnd, result);
}
