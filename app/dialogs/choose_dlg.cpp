//===- app/dialogs/choose_dlg.cpp - The choice among several entries --------------===//
#include "app/dialogs/choose_dlg.h"

#include <utility>

#include "lookup/shown_text.h"

CChooseDlg::CChooseDlg(std::vector<CCandidate> candidates, CWnd* pParent)
    : CDialog(CChooseDlg::IDD, pParent), m_candidates(std::move(candidates)) {}

void CChooseDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CANDIDATES, m_list);
}

BEGIN_MESSAGE_MAP(CChooseDlg, CDialog)
  ON_LBN_DBLCLK(IDC_CANDIDATES, &CChooseDlg::OnOK)
END_MESSAGE_MAP()

int CChooseDlg::Choose() {
  if (m_candidates.empty()) return -1;
  m_chosen = -1;
  return DoModal() == IDOK ? m_chosen : -1;
}

BOOL CChooseDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Every candidate's text is UTF-8, decoded where it entered, and shown
  // as the result box shows titles.
  for (const CCandidate& candidate : m_candidates) m_list.AddString(ShownText(candidate.text));
  m_list.SetCurSel(0);
  return TRUE; // the list, first in the tab order, takes the focus
}

void CChooseDlg::OnOK() {
  const int index = m_list.GetCurSel();
  // A double-click below the last entry selects nothing new; the selection
  // made before stands.
  if (index == LB_ERR) return;
  m_chosen = index;
  EndDialog(IDOK);
}
