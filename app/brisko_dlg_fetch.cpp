//===- app/brisko_dlg_fetch.cpp - The title lookup of the main dialog -----===//
//
// OnFetch, run by the button "取得" and the Enter key: asks the CDDB servers
// in turn about the disc in the selected drive and shows the first entry
// found as text, or a short failure text.
//
//===----------------------------------------------------------------------===//
#include <string>

#include "app/brisko_dlg.h"
#include "app/title_lookup.h"

void CBriskoDlg::OnFetch() {
  UpdateData(TRUE);
  m_resultText = LookupFailureText();

  // With no valid selection every attempt ends after its status command.
  const LRESULT index = m_driveCombo.SendMessage(CB_GETCURSEL, 0, 0);
  const char* drive = index >= 0 && static_cast<std::size_t>(index) < m_drives.size()
                          ? m_drives[static_cast<std::size_t>(index)].c_str()
                          : nullptr;

  CDiscEntry entry;
  if (LookUpTitle(m_lookupConfig, drive, entry)) m_resultText = ResultText(entry);

  UpdateData(FALSE);
}
