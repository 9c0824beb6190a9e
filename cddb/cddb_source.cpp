//===- cddb/cddb_source.cpp - One CDDB server as a lookup source ----------===//
//
// This file implements the lookup against one server and the reading of
// its reason for failing. The commands keep the last-error conventions of
// the client; the reason comes from what the client keeps beside them: how
// the exchange ended, the HTTP status line and the CDDB status line.
//
//===----------------------------------------------------------------------===//
#include "cddb/cddb_source.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "cddb/cddb_client.h"
#include "platform/winsock/winsock.h"

namespace {

// A client with this source's settings; the hello words, when the settings
// name them, replace the login and host name.
class CSourceClient : public CCddbClient {
public:
  explicit CSourceClient(const CddbSourceSettings& settings)
      : m_helloUser(settings.client.helloUser), m_helloHost(settings.client.helloHost) {
    ApplySettings(settings.client);
  }

  std::string LocalUserName() override {
    return m_helloUser.empty() ? CCddbClient::LocalUserName() : m_helloUser;
  }
  std::string LocalHostName() override {
    return m_helloHost.empty() ? CCddbClient::LocalHostName() : m_helloHost;
  }

private:
  std::string m_helloUser;
  std::string m_helloHost;
};

enum class Command { Status, Query, Read };

// The code of an HTTP status line ("HTTP/1.0 404 Not Found"); 0 when the
// line has none.
int HttpCode(const std::string& line) {
  const std::size_t space = line.find(' ');
  if (space == std::string::npos) return 0;
  return std::atoi(line.c_str() + space + 1);
}

// Why a command that got a whole response failed. The CDDB status line is
// the server's own word; without one, an HTTP status that is no success
// (from a proxy, or a web server without the script) is; a response with
// neither, or one whose status promised what did not follow, is malformed.
SourceOutcome AnsweredOutcome(const CCddbClient& client, Command command) {
  const std::string& line = client.m_lastStatusLine;
  if (line.empty()) {
    const std::string& http = client.m_lastHttpStatusLine;
    const int code = HttpCode(http);
    if (code != 0 && (code < 200 || code > 299))
      return Outcome(SourceResult::ServerRefused, http);
    return Outcome(SourceResult::Malformed);
  }
  const int code = CCddbClient::StatusCode(line.c_str());
  switch (command) {
  case Command::Status:
    // The status command carries nothing but the hello: a server error
    // there is the refusal of a client it does not know.
    return Outcome(SourceResult::ServerRefused, line, code >= 500 && code <= 599);
  case Command::Query:
    // 202: no match; 210 to 219 with no match line: an empty list.
    if (code == 202 || (code >= 210 && code <= 219)) return Outcome(SourceResult::NoEntry);
    if (code == 200) return Outcome(SourceResult::Malformed);
    return Outcome(SourceResult::ServerRefused, line);
  case Command::Read:
    if (code >= 210 && code <= 219) return Outcome(SourceResult::Malformed);
    return Outcome(SourceResult::ServerRefused, line);
  }
  return Outcome(SourceResult::Failed);
}

// Why a command failed, from what the client kept of its exchange.
SourceOutcome FailedOutcome(const CCddbClient& client, Command command) {
  // A refusal in one line, where many were awaited, ends by the peer's
  // close or the time-out; the line says why, not the ending.
  const int status = CCddbClient::StatusCode(client.m_lastStatusLine.c_str());
  const int http = HttpCode(client.m_lastHttpStatusLine);
  if (client.m_lastExchangeEnd != CddbExchangeEnd::Answered &&
      (status >= 400 || (client.m_lastStatusLine.empty() && http >= 300)))
    return AnsweredOutcome(client, command);
  const int code = client.m_lastSocketError;
  // A cancelled thread's socket calls fail with WSAEINTR, whichever it was in.
  if (code == WSAEINTR && client.m_lastExchangeEnd != CddbExchangeEnd::Answered)
    return Outcome(SourceResult::Cancelled);
  switch (client.m_lastExchangeEnd) {
  case CddbExchangeEnd::Answered:
    return AnsweredOutcome(client, command);
  case CddbExchangeEnd::HostNotFound:
    return Outcome(SourceResult::HostNotFound);
  case CddbExchangeEnd::ConnectFailed:
    return Outcome(code == WSAETIMEDOUT ? SourceResult::TimedOut
                                        : SourceResult::ConnectionFailed);
  case CddbExchangeEnd::TimedOut:
    return Outcome(SourceResult::TimedOut);
  // A send or receive that fails on a connection made is the peer
  // dropping it (a reset, mostly).
  case CddbExchangeEnd::SendFailed:
  case CddbExchangeEnd::ReceiveFailed:
  case CddbExchangeEnd::ClosedEarly:
    return Outcome(SourceResult::ClosedEarly);
  case CddbExchangeEnd::TooLarge:
    return Outcome(SourceResult::Malformed);
  case CddbExchangeEnd::None:
  case CddbExchangeEnd::SocketFailed:
    break;
  }
  return Outcome(SourceResult::Failed);
}

// A match as its line in the server's list read: "rock 7a0b3c09 Artist / Title".
std::string MatchLine(const CDiscMatch& match) {
  char id[9];
  std::snprintf(id, sizeof id, "%08x", static_cast<unsigned>(match.m_discId));
  return match.m_category + " " + id + " " + match.m_artist + " / " + match.m_title;
}

} // namespace

CCddbSource::CCddbSource(CddbSourceSettings settings) : m_settings(std::move(settings)) {}

std::string CCddbSource::Name() const {
  return m_settings.name.empty() ? m_settings.server.m_host : m_settings.name;
}

SourceOutcome CCddbSource::LookUp(const CLookupDisc& disc, CDiscEntry& entry) {
  CSourceClient client(m_settings);
  const CCddbServer& server = m_settings.server;

  CServerStatus status;
  if (!client.Status(server, status)) return FailedOutcome(client, Command::Status);
  // Without a drive, as without a disc, there is nothing to ask about.
  Toc toc;
  if (disc.drive == nullptr || !disc.disc || !client.ReadToc(toc, disc.drive))
    return Outcome(SourceResult::NoDisc);
  // The status command may have taken long enough for the disc to be
  // swapped: another disc's query would bring its titles to this one.
  if (toc != disc.disc->toc) return Outcome(SourceResult::DiscChanged);

  // The disc ID sent is that of the table of contents just read, not one
  // from an earlier refresh: the disc may have been changed since, and a
  // query must not name one disc while it describes another.
  std::vector<CDiscMatch> matches;
  if (!client.Query(server, CCddbClient::ComputeDiscId(toc), toc, matches))
    return FailedOutcome(client, Command::Query);
  if (matches.empty()) return Outcome(SourceResult::NoEntry);

  // Several matches (an inexact or multiple-match list): the chooser picks
  // one, shown as the server sent its line; only that one is read.
  std::size_t chosen = 0;
  if (matches.size() > 1 && m_chooser != nullptr) {
    std::vector<CCandidate> candidates;
    candidates.reserve(matches.size());
    for (const CDiscMatch& match : matches)
      candidates.push_back({Name(), MatchLine(match), true}); // decoded where it came in
    const int index = m_chooser->Choose(candidates);
    if (index < 0 || static_cast<std::size_t>(index) >= matches.size())
      return Outcome(SourceResult::NotChosen);
    chosen = static_cast<std::size_t>(index);
  }
  const CDiscMatch& match = matches[chosen];
  m_category = match.m_category;
  if (!client.Read(server, match.m_discId, match.m_category, entry))
    return FailedOutcome(client, Command::Read);
  return Outcome(SourceResult::Found);
}
