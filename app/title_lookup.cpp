//===- app/title_lookup.cpp - Asking CDDB servers about a disc ------------===//
#include "app/title_lookup.h"

#include <cstdio>

#include "app/lookup_client.h"
#include "platform/afx/ansi_text.h"

LookupConfig DefaultLookupConfig() {
  // Two host names of the public CDDB service, both answering HTTP on port
  // 80 under /~cddb/cddb.cgi; the lookup tries them in this order.
  LookupConfig config;
  config.servers.assign(2, CCddbServer(TRUE));
  config.servers[0].m_host = "www.gnudb.org";
  config.servers[1].m_host = "gnudb.gnudb.org";
  return config;
}

BOOL LookUpTitle(const LookupConfig& config, const char* drive, CDiscEntry& entry) {
  CLookupClient client(config);
  // The working records of this lookup, shared by every attempt.
  CCddbServer server(TRUE);
  CServerStatus status;
  Toc toc;
  std::vector<CDiscMatch> matches;

  for (const CCddbServer& target : config.servers) {
    server.m_host = target.m_host;
    server.m_port = target.m_port;
    server.m_scriptPath = target.m_scriptPath;

    if (!client.Status(server, status)) continue;
    if (drive == nullptr) continue;
    if (!client.ReadToc(toc, drive)) continue;

    // The disc ID sent is that of the table of contents just read, not the
    // one from the last refresh: the disc may have been changed since, and a
    // query must not name one disc while it describes another.
    if (!client.Query(server, CCddbClient::ComputeDiscId(toc), toc, matches)) continue;
    if (matches.empty()) continue;

    if (!client.Read(server, matches.front().m_discId, matches.front().m_category, entry))
      continue;
    return TRUE;
  }
  return FALSE;
}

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

std::string LookupFailureText() { return AnsiText(u8"情報を取得できませんでした"); }

std::string LookupProgressText() { return AnsiText(u8"情報を取得しています…"); }
