//===- app/brisko_dlg_fetch.cpp - The title lookup of the main dialog -----===//
//
// OnFetch, run by the button "取得" and the Enter key: asks the first CDDB
// server, then the second, about the disc in the selected drive and shows
// the first entry found as text, or a short failure text.
//
//===----------------------------------------------------------------------===//
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/brisko_dlg.h"
#include "app/fetch_servers.h"
#include "platform/afx/ansi_text.h"

namespace {

// Two host names of the public CDDB service, both answering HTTP on port 80
// under /~cddb/cddb.cgi; the lookup tries them in this order.
constexpr const char* kFirstServerHost = "www.gnudb.org";
constexpr const char* kSecondServerHost = "gnudb.gnudb.org";

std::vector<FetchServerForTest>& ServersForTest() {
  static std::vector<FetchServerForTest> servers;
  return servers;
}

// The text the result box shows for `entry`: title, artist, playing time,
// an empty line and the numbered track titles, every line ending in CR LF.
std::string ResultText(const CDiscEntry& entry) {
  std::string text;
  text += AnsiText(u8"アルバムタイトル：") + entry.m_title + "\r\n";
  text += AnsiText(u8"アーチスト名　　：") + entry.m_artist + "\r\n";
  text += AnsiText(u8"トータル時間　　：") + std::to_string(entry.m_discLength / 60) +
          AnsiText(u8"分") + std::to_string(entry.m_discLength % 60) + AnsiText(u8"秒") +
          "\r\n";
  text += "\r\n";
  int number = 1;
  for (const std::string& title : entry.m_trackTitles) {
    char label[16];
    std::snprintf(label, sizeof label, "%02d ", number++);
    text += label + title + "\r\n";
  }
  return text;
}

} // namespace

void SetFetchServersForTest(std::vector<FetchServerForTest> servers) {
  ServersForTest() = std::move(servers);
}

void CBriskoDlg::OnFetch() {
  // The working records of this lookup, shared by both attempts.
  CCddbServer server(TRUE);
  CServerStatus status;
  Toc toc;
  std::vector<CDiscMatch> matches;
  CDiscEntry entry;

  UpdateData(TRUE);
  m_resultText = AnsiText(u8"情報を取得できませんでした");

  const char* const hosts[] = {kFirstServerHost, kSecondServerHost};
  for (int attempt = 0; attempt < 2; ++attempt) {
    server.m_host = hosts[attempt];
    const std::vector<FetchServerForTest>& redirected = ServersForTest();
    if (redirected.size() > static_cast<std::size_t>(attempt)) {
      server.m_host = redirected[attempt].host;
      server.m_port = redirected[attempt].port;
    }

    if (!m_client.Status(server, status)) continue;

    const LRESULT index = m_driveCombo.SendMessage(CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= m_drives.size()) continue;
    if (!m_client.ReadToc(toc, m_drives[static_cast<std::size_t>(index)].c_str())) continue;

    // The disc ID sent is that of the table of contents just read, not the
    // one from the last refresh: the disc may have been changed since, and a
    // query must not name one disc while it describes another.
    if (!m_client.Query(server, CCddbClient::ComputeDiscId(toc), toc, matches)) continue;
    if (matches.empty()) continue;

    if (!m_client.Read(server, matches.front().m_discId, matches.front().m_category, entry))
      continue;

    m_resultText = ResultText(entry);
    break;
  }

  UpdateData(FALSE);
}
