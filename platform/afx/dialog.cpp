//===- platform/afx/dialog.cpp - What a dialog does on both platforms -----===//
#include "platform/afx/window_backend_p.h"

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

// Lookup reaches base maps last, so a derived class's own IDOK or IDCANCEL entry replaces these.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

INT_PTR CDialog::DoModal() {
  // A dialog without a parent of its own is owned by the main window, as on
  // the original, or else by the window active in the program.
  CWnd* parent = m_pParentWnd;
  if (parent == nullptr && AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd != this)
    parent = AfxGetApp()->m_pMainWnd;
  HWND owner = parent != nullptr ? parent->m_hWnd : nullptr;
  if (owner == nullptr) owner = brisko::afx::ActiveWindowOfProgram();
  const INT_PTR result = brisko::afx::RunModalDialog(*this, m_templateId, owner);
  // The window is gone and has detached this object already.
  Detach();
  return result;
}

void CDialog::EndDialog(int result) { brisko::afx::EndModalDialog(m_hWnd, result); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  // TRUE lets DoModal focus the first tab stop; an override that sets the focus itself returns
  // FALSE.
  return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
