//===- cddb/status_command.cpp - The server status command ---------------===//
//
// "stat" asks a server for its status: a 210 line, a "Server status:" line,
// then "name: value" lines, with two sections whose entries are indented
// ("Database entries by category:" and "Pending File transmissions:").
//
//===----------------------------------------------------------------------===//
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cddb/cddb_client.h"
#include "cddb/text_scan_p.h"

namespace {

enum class KeyKind { Number, YesNo };

struct StatusKey {
  const char* name;
  std::int32_t CServerStatus::*field;
  KeyKind kind;
};

// In the order of comparison; the first key that equals the name is used.
constexpr StatusKey kStatusKeys[] = {
    {"current proto", &CServerStatus::m_currentProto, KeyKind::Number},
    {"max proto", &CServerStatus::m_maxProto, KeyKind::Number},
    {"gets", &CServerStatus::m_gets, KeyKind::YesNo},
    {"updates", &CServerStatus::m_updates, KeyKind::YesNo},
    {"posting", &CServerStatus::m_posting, KeyKind::YesNo},
    {"quotes", &CServerStatus::m_quotes, KeyKind::YesNo},
    {"current users", &CServerStatus::m_currentUsers, KeyKind::Number},
    {"max users", &CServerStatus::m_maxUsers, KeyKind::Number},
    {"strip ext", &CServerStatus::m_stripExt, KeyKind::YesNo},
    {"Database entries", &CServerStatus::m_databaseEntries, KeyKind::Number},
};

// Stores the value of a known key. False when a yes/no key has another
// value, which ends the walk.
bool StoreKey(CServerStatus& status, const std::string& name, const std::string& value) {
  for (const StatusKey& key : kStatusKeys) {
    if (name != key.name) continue;
    if (key.kind == KeyKind::Number) {
      status.*key.field = brisko::cddb::AtoiClamped(value.c_str());
      return true;
    }
    if (value == "yes") {
      status.*key.field = 1;
      return true;
    }
    if (value == "no") {
      status.*key.field = 0;
      return true;
    }
    return false;
  }
  return true; // a name that is no key is passed over
}

} // namespace

BOOL CCddbClient::Status(const CCddbServer& server, CServerStatus& status) {
  return RunCommand(server, "stat", FALSE, [&](char* response) {
    return ParseStatusResponse(BodyStart(response), status);
  });
}

BOOL CCddbClient::ParseStatusResponse(char* body, CServerStatus& status) {
  m_lastResponse = body != nullptr ? body : "";
  const int code = StatusCode(body);
  if (code < 210 || code > 219) return FALSE;

  status.m_categoryNames.clear();
  status.m_categoryCounts.clear();
  status.m_pendingSites.clear();
  status.m_pendingCounts.clear();

  // The status line and "Server status:" are not read.
  brisko::cddb::CLineCutter lines{NextLine(NextLine(body))};
  std::string name;
  std::string value;
  for (char* line = lines.Take(); line != nullptr; line = lines.Take()) {
    std::vector<std::string>* names = nullptr;
    std::vector<std::int32_t>* counts = nullptr;
    if (std::strcmp(line, "Database entries by category:") == 0) {
      names = &status.m_categoryNames;
      counts = &status.m_categoryCounts;
    } else if (std::strcmp(line, "Pending File transmissions:") == 0) {
      names = &status.m_pendingSites;
      counts = &status.m_pendingCounts;
    }
    if (names != nullptr) {
      // Entries are indented; the first line that is not ends the section
      // and is then read as an ordinary line.
      for (line = lines.Take(); line != nullptr && line[0] == ' '; line = lines.Take()) {
        if (!SplitNameValue(line, name, value)) continue;
        names->push_back(name);
        counts->push_back(brisko::cddb::AtoiClamped(value.c_str()));
      }
      if (line == nullptr) break; // the text ended inside the section
    }
    if (!SplitNameValue(line, name, value)) break;
    if (!StoreKey(status, name, value)) break;
  }

  m_lastResponse.clear();
  return TRUE;
}
