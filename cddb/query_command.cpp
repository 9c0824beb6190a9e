//===- cddb/query_command.cpp - The disc query command ------------------===//
//
// "cddb query" asks a server which entries match a disc. The answer is a
// single line (200: one exact match; 202: none; errors) or, with 210 to 219,
// a list of match lines up to the terminator.
//
//===----------------------------------------------------------------------===//
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cddb/cddb_client.h"
#include "cddb/text_scan_p.h"
#include "platform/winsock/winsock.h"

namespace {

std::int64_t SecondsOf(const CMsfPosition& position) {
  return std::int64_t{position.minutes} * 60 + position.seconds;
}

} // namespace

// Offsets and seconds are computed in 64 bits so that no Toc can overflow them.
std::vector<std::string> CCddbClient::QueryWords(DWORD discId, const Toc& toc) {
  char id[9];
  std::snprintf(id, sizeof id, "%08x", static_cast<unsigned>(discId));
  const std::size_t tracks = toc.size() - 1;
  std::vector<std::string> words{id, std::to_string(tracks)};
  for (std::size_t i = 0; i < tracks; ++i)
    words.push_back(std::to_string(FramesOf(toc[i])));
  words.push_back(std::to_string(SecondsOf(toc.back()) - SecondsOf(toc.front())));
  return words;
}

BOOL CCddbClient::Query(const CCddbServer& server, DWORD discId, const Toc& toc,
                        std::vector<CDiscMatch>& matches) {
  // A Toc needs one track and the lead-out; anything shorter cannot be
  // described to a server, so nothing is sent.
  if (toc.size() < 2) {
    m_lastError = 0;
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  // "cddb+query+<discid>+<tracks>+<offset>+...+<offset>+<seconds>", appended
  // piece by piece (GCC 12 warns falsely about "+" + std::string).
  std::string command = "cddb+query";
  for (const std::string& word : QueryWords(discId, toc)) {
    command += '+';
    command += word;
  }
  return RunCommand(server, command, TRUE, [&](char* response) {
    return ParseQueryResponse(BodyStart(response), matches);
  });
}

BOOL CCddbClient::ParseQueryResponse(char* body, std::vector<CDiscMatch>& matches) {
  m_lastResponse = body != nullptr ? body : "";
  const int code = StatusCode(body);
  matches.clear();

  if (code >= 210 && code <= 219) {
    brisko::cddb::CLineCutter lines{NextLine(body)};
    while (char* line = lines.Take()) {
      CDiscMatch match;
      if (match.ParseMatchLine(line)) matches.push_back(match);
    }
    m_lastResponse.clear();
    return matches.empty() ? FALSE : TRUE;
  }
  // 200 carries its one match on the status line itself, behind "200 ".
  if (code == 200 && m_lastResponse.size() > 5) {
    CDiscMatch match;
    const BOOL parsed = match.ParseMatchLine(body + 4);
    if (parsed) matches.push_back(match);
    m_lastResponse.clear();
    return parsed;
  }
  if (code == 202) return FALSE; // no match: an answer, not an error
  m_lastError = 0;
  WSASetLastError(WSAEPROTONOSUPPORT);
  return FALSE;
}
