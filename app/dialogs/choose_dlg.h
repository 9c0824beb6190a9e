//===- app/dialogs/choose_dlg.h - The choice among several entries --------*- C++ -*-===//
//
// The modal dialog "候補の選択": the entries a source offered for one disc,
// one a line in a list, the first selected, so that Enter takes what a
// lookup without a choice would take. Up and Down, the mouse and a
// double-click choose; Escape and the close button choose none.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <vector>

#include "app/resource.h"
#include "lookup/candidate_chooser.h"
#include "platform/afx/afxwin.h"

class CChooseDlg : public CDialog {
public:
  enum { IDD = IDD_CHOOSE };

  CChooseDlg(std::vector<CCandidate> candidates, CWnd* pParent = nullptr);

  // Runs the dialog: the index of the chosen candidate, or -1 when none
  // was chosen (closed, or no candidates to choose from).
  int Choose();

  // After DoModal ended with IDOK: the index chosen.
  int m_chosen = -1;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  const std::vector<CCandidate> m_candidates;
  CListBox m_list;

  DECLARE_MESSAGE_MAP()
};
