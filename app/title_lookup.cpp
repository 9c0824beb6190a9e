//===- app/title_lookup.cpp - Asking CDDB servers about a disc ------------===//
#include "app/title_lookup.h"

#include <QStringDecoder>

#include <cstdio>

#include "app/lookup_client.h"
#include "app/proxy_environment.h"
#include "platform/afx/ansi_text.h"
#include "platform/system/code_page.h"

namespace {

bool IsValidUtf8(const std::string& text) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoding runs when its result is taken, not when decode() returns.
  const QString decoded =
      decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return !decoder.hasError();
}

// A title as the result box shows it. Under a UTF-8 locale, text that is
// not UTF-8 comes from a server that stores Western titles in Latin-1 (as
// protocol level 4 has it): it is shown as Windows-1252, its superset. A
// line break inside the title becomes a space, so that the title keeps to
// its own line.
std::string Shown(const std::string& title) {
  std::string text =
      GetACP() == CP_UTF8 && !IsValidUtf8(title) ? Utf8FromAnsi(title, CP_WINDOWS_1252) : title;
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    shown += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return shown;
}

} // namespace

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
    // The proxy is decided for each server: no_proxy may exempt some.
    client.m_proxyHost = ProxyExempts(config.noProxy, target.m_host) ? "" : config.proxyHost;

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
  text += AnsiText(u8"アルバムタイトル：") + Shown(entry.m_title) + "\r\n";
  text += AnsiText(u8"アーチスト名　　：") + Shown(entry.m_artist) + "\r\n";
  text += AnsiText(u8"トータル時間　　：") + std::to_string(entry.m_discLength / 60) +
          AnsiText(u8"分") + std::to_string(entry.m_discLength % 60) + AnsiText(u8"秒") +
          "\r\n";
  text += "\r\n";
  int number = 1;
  for (const std::string& title : entry.m_trackTitles) {
    char label[16];
    std::snprintf(label, sizeof label, "%02d ", number++);
    text += label + Shown(title) + "\r\n";
  }
  return text;
}

std::string LookupFailureText() { return AnsiText(u8"情報を取得できませんでした"); }

std::string LookupProgressText() { return AnsiText(u8"情報を取得しています…"); }
