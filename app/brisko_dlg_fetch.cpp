//===- app/brisko_dlg_fetch.cpp - The title lookup of the main dialog -----===//
//
// OnFetch, run by the button "取得" and the Enter key: asks the CDDB servers
// in turn about the disc in the selected drive and shows the first entry
// found as text, or a short failure text.
//
//===----------------------------------------------------------------------===//
#include <string>
#include <utility>
#include <vector>

#include "app/brisko_dlg.h"
#include "app/fetch_servers.h"
#include "app/title_lookup.h"

namespace {

std::vector<FetchServerForTest>& ServersForTest() {
  static std::vector<FetchServerForTest> servers;
  return servers;
}

LookupConfig FetchConfig() {
  LookupConfig config = DefaultLookupConfig();
  const std::vector<FetchServerForTest>& redirected = ServersForTest();
  for (std::size_t i = 0; i < config.servers.size() && i < redirected.size(); ++i) {
    config.servers[i].m_host = redirected[i].host;
    config.servers[i].m_port = redirected[i].port;
  }
  return config;
}

} // namespace

void SetFetchServersForTest(std::vector<FetchServerForTest> servers) {
  ServersForTest() = std::move(servers);
}

void CBriskoDlg::OnFetch() {
  UpdateData(TRUE);
  m_resultText = LookupFailureText();

  // With no valid selection every attempt ends after its status command.
  const LRESULT index = m_driveCombo.SendMessage(CB_GETCURSEL, 0, 0);
  const char* drive = index >= 0 && static_cast<std::size_t>(index) < m_drives.size()
                          ? m_drives[static_cast<std::size_t>(index)].c_str()
                          : nullptr;

  CDiscEntry entry;
  if (LookUpTitle(FetchConfig(), drive, entry)) m_resultText = ResultText(entry);

  UpdateData(FALSE);
}
