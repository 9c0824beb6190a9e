//===- tests/cddb/query_command_test.cpp ----------------------------------===//
//
// ParseQueryResponse on the answers a server gives to "cddb query".
//
//===----------------------------------------------------------------------===//
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cddb/cddb_client.h"
#include "platform/system/last_error.h"

namespace {

constexpr DWORD kProtocolError = 10043; // WSAEPROTONOSUPPORT
constexpr std::int32_t kUntouched = 77;

std::string Describe(const std::vector<CDiscMatch>& matches) {
  std::string text;
  for (const CDiscMatch& m : matches) {
    char id[9];
    std::snprintf(id, sizeof id, "%08x", static_cast<unsigned>(m.m_discId));
    text += "[" + m.m_category + " " + id + " " + m.m_artist + "|" + m.m_title + "]";
  }
  return text;
}

TEST(QueryResponse, EachStatusCodeGivesItsResultAndState) {
  struct TestCase {
    const char* name;
    const char* body; // nullptr: the response had no body
    BOOL ok;
    const char* matches;
    bool keepsBody;     // m_lastResponse holds the body afterwards (else empty)
    DWORD lastError;    // thread's last error afterwards (set to 0 before)
    std::int32_t clientError;
  };
  const TestCase cases[] = {
      {"exact matches", "210 Found exact matches, list follows (until terminating `.')\r\n"
                        "rock 7a0c3f0a Artist / Album\r\nmisc 7a0c3f0b Other / Disc",
       TRUE, "[rock 7a0c3f0a Artist|Album][misc 7a0c3f0b Other|Disc]", false, 0, kUntouched},
      {"inexact matches", "211 Found inexact matches, list follows (until terminating `.')\r\n"
                          "jazz 0000abcd Trio / Live\r\n",
       TRUE, "[jazz 0000abcd Trio|Live]", false, 0, kUntouched},
      {"no line parses", "210 Found exact matches\r\n\r\nrock 12345678\r\nrock\r\n", FALSE, "",
       false, 0, kUntouched},
      {"status line alone", "210 Found exact matches", FALSE, "", false, 0, kUntouched},
      {"bare LFs", "210 Found\nrock 00000001 A / B\nrock 00000002 C / D", TRUE,
       "[rock 00000001 A|B][rock 00000002 C|D]", false, 0, kUntouched},
      {"one exact match", "200 rock 7a0c3f0a Artist / Album\r\n", TRUE,
       "[rock 7a0c3f0a Artist|Album]", false, 0, kUntouched},
      {"exact match that does not parse", "200 rock 7a0c3f0a", FALSE, "", false, 0, kUntouched},
      {"exact match too short", "200 x", FALSE, "", true, kProtocolError, 0},
      {"no match", "202 No match found\r\n", FALSE, "", true, 0, kUntouched},
      {"server error", "403 Database entry is corrupt\r\n", FALSE, "", true, kProtocolError, 0},
      {"no status code", "ok", FALSE, "", true, kProtocolError, 0},
      {"empty body", "", FALSE, "", true, kProtocolError, 0},
      {"no body", nullptr, FALSE, "", true, kProtocolError, 0},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CCddbClient client;
    client.m_lastError = kUntouched;
    client.m_lastResponse = "before";
    std::vector<CDiscMatch> matches(1); // emptied whatever the answer
    std::string body = c.body != nullptr ? c.body : "";
    SetLastError(0);
    EXPECT_EQ(client.ParseQueryResponse(c.body != nullptr ? body.data() : nullptr, matches), c.ok);
    EXPECT_EQ(Describe(matches), c.matches);
    EXPECT_EQ(client.m_lastResponse, c.keepsBody && c.body != nullptr ? c.body : "");
    EXPECT_EQ(GetLastError(), c.lastError);
    EXPECT_EQ(client.m_lastError, c.clientError);
  }
}

} // namespace
