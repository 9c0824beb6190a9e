//===- tests/cddb/query_command_test.cpp ----------------------------------===//
//
// ParseQueryResponse on the answers a server gives to "cddb query", and
// Query end to end against a scripted server on loopback.
//
//===----------------------------------------------------------------------===//
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cddb/cddb_client.h"
#include "platform/winsock/winsock.h"
#include "platform/system/last_error.h"
#include "tests/cddb/command_peer.h"

namespace {

using brisko::test::CommandOutcome;
using brisko::test::HttpResponse;
using brisko::test::kHello;
using brisko::test::PeerScript;
using brisko::test::RunAgainstPeer;
using brisko::test::TestClient;

// Checks how a disc query is sent and how its answer is turned into matches. The QueryResponse
// tests hand ParseQueryResponse a body directly, while the QueryCommand tests run the whole Query
// against a scripted peer and also compare the request bytes, the virtual time and the final
// client state. Both flatten the match list through Describe, so that one string comparison covers
// order, count and fields. Output and error fields are given recognisable old values before a
// call, which lets a test tell "left alone" from "cleared" or "set".
constexpr DWORD kProtocolError = WSAEPROTONOSUPPORT;
// Written to the client's error field before a call. Finding 77 afterwards shows the call never
// wrote the field, whereas 0 shows that it did, as the protocol error rows expect.
constexpr std::int32_t kUntouched = 77;

// Renders each match as "[category id artist|title]" with no separator between matches. An empty
// list gives an empty string, and a match with only its category set to "stale" gives "[stale
// 00000000 |]".
std::string Describe(const std::vector<CDiscMatch>& matches) {
  std::string text;
  for (const CDiscMatch& m : matches) {
    // Eight hex digits and the terminating NUL; the cast to a 32-bit unsigned keeps %08x from ever
    // needing more.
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
  // FALSE comes in three kinds. A 210, 211 or 200 answer whose lines yield no match fails quietly
  // and keeps no body; 202 also sets no error but keeps the body; any other code, a missing body
  // or a 200 line as short as "200 x" raises the protocol error and writes 0 to the client's
  // error.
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
    // No row expects "before" to survive: the parser must either store the new body or clear the
    // field.
    client.m_lastResponse = "before";
    std::vector<CDiscMatch> matches(1); // emptied whatever the answer
    // The parser takes a writable buffer, so it gets a copy and the literal in the table stays
    // intact.
    std::string body = c.body != nullptr ? c.body : "";
    SetLastError(0);
    EXPECT_EQ(client.ParseQueryResponse(c.body != nullptr ? body.data() : nullptr, matches), c.ok);
    EXPECT_EQ(Describe(matches), c.matches);
    // Compared with the table's literal rather than the buffer, which the parser was free to write
    // to.
    EXPECT_EQ(client.m_lastResponse, c.keepsBody && c.body != nullptr ? c.body : "");
    EXPECT_EQ(GetLastError(), c.lastError);
    EXPECT_EQ(client.m_lastError, c.clientError);
  }
}

TEST(QueryResponse, ReadsEveryLineOfAHugeList) {
  // Bare LFs, so that each cut has to know there is no CR LF further on.
  std::string body = "211 Found inexact matches\n";
  // The decimal counter is read back as a hex disc ID, so the last line, "misc 99999 A / B",
  // becomes 0x99999 and not 99999.
  for (int i = 0; i < 100000; ++i) body += "misc " + std::to_string(i) + " A / B\n";
  // Blank lines at the end must add no matches, or the count below would exceed 100000.
  body += "\n\n\n";
  CCddbClient client;
  std::vector<CDiscMatch> matches;
  EXPECT_TRUE(client.ParseQueryResponse(body.data(), matches));
  // Fatal on a mismatch, because back() on an empty vector is undefined.
  ASSERT_EQ(matches.size(), 100000u);
  EXPECT_EQ(matches.back().m_discId, 0x99999u);
}

// --- Query over loopback -------------------------------------------------

// Tracks at 0:02:00 and 3:30:15, lead-out at 45:10:00.
const Toc kTwoTracks = {{0, 2, 0}, {3, 30, 15}, {45, 10, 0}};

struct QueryRun {
  CommandOutcome out;
  std::string matches;
};

// Runs one Query against the scripted peer and returns the outcome together with the list as it
// stood afterwards. The setUp callable receives the client, the server and the port, so a test can
// change the route, for example to a proxy.
template <typename SetUp>
QueryRun RunQuery(PeerScript script, DWORD discId, const Toc& toc, SetUp setUp) {
  std::vector<CDiscMatch> matches(1); // a stale match: untouched unless a response arrives
  matches[0].m_category = "stale";
  CommandOutcome out = RunAgainstPeer(
      std::move(script), [&](TestClient& client, const CCddbServer& server) {
        return client.Query(server, discId, toc, matches);
      },
      setUp);
  return {out, Describe(matches)};
}

// Shorthand for tests that care only about the answer: the two-track disc, queried directly with
// no extra setup.
QueryRun RunQuery(PeerScript script, DWORD discId = 0x7a0c3f0a, const Toc& toc = kTwoTracks) {
  return RunQuery(std::move(script), discId, toc, [](TestClient&, CCddbServer&, std::uint16_t) {});
}

TEST(QueryCommand, SendsTheDiscIdTrackOffsetsAndLength) {
  struct TestCase {
    const char* name;
    DWORD discId;
    Toc toc;
    bool proxy;
    std::string request;
  };
  // Offsets are frames at 75 a second: 0:02:00 is 2 * 75 = 150 and 3:30:15 is 210 * 75 + 15 =
  // 15765. The length is in seconds from the first track to the lead-out, 2710 - 2 = 2708, or 2710
  // - 60 = 2650 when the first track starts at one minute. The track count leaves out the lead-out
  // entry.
  const TestCase cases[] = {
      {"two tracks", 0x7a0c3f0a, kTwoTracks, false,
       "GET /~cddb/cddb.cgi?cmd=cddb+query+7a0c3f0a+2+150+15765+2708&" + kHello +
           " HTTP/1.0\r\n\r\n"},
      {"one track, leading zero, first track at one minute", 0x0a0b0c0d,
       Toc{{1, 0, 0}, {45, 10, 0}}, false,
       "GET /~cddb/cddb.cgi?cmd=cddb+query+0a0b0c0d+1+4500+2650&" + kHello + " HTTP/1.0\r\n\r\n"},
      {"through a proxy", 0x7a0c3f0a, kTwoTracks, true,
       "GET http://cddb.example.org/~cddb/cddb.cgi?cmd=cddb+query+7a0c3f0a+2+150+15765+2708&" +
           kHello + " HTTP/1.0\r\nHost: cddb.example.org\r\n\r\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QueryRun run = RunQuery(
        PeerScript{}.Send(HttpResponse("202 No match found\r\n")), c.discId, c.toc,
        [&](TestClient& client, CCddbServer& server, std::uint16_t port) {
          if (c.proxy) brisko::test::UseProxy(client, server, port);
        });
    // Must hold before requests[0] is read.
    ASSERT_EQ(run.out.requests.size(), 1u);
    EXPECT_EQ(run.out.requests[0], c.request);
  }
}

TEST(QueryCommand, EachAnswerLeavesItsResultAndState) {
  struct TestCase {
    const char* name;
    PeerScript script;
    BOOL ok;
    const char* matches;
    std::int32_t clientError;
    DWORD lastError;
    std::string lastResponse;
    std::uint64_t ms; // virtual time the command takes
  };
  // The silence limit restarts with each piece: two pauses of 1500 ms succeed after 3000 ms in
  // total, while an unfinished list fails at 2001 ms. That failure happens before parsing, so the
  // stale match survives and lastResponse holds the header too. Without a blank line there is no
  // body to parse, yet the list is still emptied.
  const TestCase cases[] = {
      // Single-line answers end the read without a terminator, while the
      // server keeps the connection open.
      {"one exact match", PeerScript{}.Send(HttpResponse("200 rock 7a0c3f0a Artist / Album\r\n")),
       TRUE, "[rock 7a0c3f0a Artist|Album]", 77, 0, "", 0},
      {"header and body in two pieces",
       PeerScript{}.Send(HttpResponse("")).Pause(500).Send("200 rock 7a0c3f0a Art").Pause(500)
           .Send("ist / Album\r\n"),
       TRUE, "[rock 7a0c3f0a Artist|Album]", 77, 0, "", 1000},
      {"no match", PeerScript{}.Send(HttpResponse("202 No match found\r\n")), FALSE, "", 77, 0,
       "202 No match found\r\n", 0},
      {"server error", PeerScript{}.Send(HttpResponse("403 Database entry is corrupt\r\n")), FALSE, "",
       0, kProtocolError, "403 Database entry is corrupt\r\n", 0},
      // A list goes on to the terminator, whatever arrives in between.
      {"matches in pieces",
       PeerScript{}.Send(HttpResponse("211 Found inexact matches\r\n")).Pause(1500)
           .Send("rock 7a0c3f0a A / B\r\n").Pause(1500).Send("misc 7a0c3f0b C / D\r\n.\r\n"),
       TRUE, "[rock 7a0c3f0a A|B][misc 7a0c3f0b C|D]", 77, 0, "", 3000},
      {"a list that is never finished",
       PeerScript{}.Send(HttpResponse("210 Found exact matches\r\nrock 7a0c3f0a A / B\r\n")), FALSE,
       "[stale 00000000 |]", 0, kProtocolError,
       HttpResponse("210 Found exact matches\r\nrock 7a0c3f0a A / B\r\n"), 2001},
      {"no blank line behind the header",
       PeerScript{}.Send("HTTP/1.0 200 OK\r\n200 rock 7a0c3f0a A / B\r\n.\r\n").Close(), FALSE, "", 0,
       kProtocolError, "", 0},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QueryRun run = RunQuery(c.script);
    EXPECT_EQ(run.out.result, c.ok);
    EXPECT_EQ(run.matches, c.matches);
    EXPECT_EQ(run.out.clientError, c.clientError);
    EXPECT_EQ(run.out.lastError, c.lastError);
    EXPECT_EQ(run.out.lastResponse, c.lastResponse);
    EXPECT_EQ(run.out.virtualMs, c.ms);
  }
}

TEST(QueryCommand, EachMatchLineIsDecodedOnItsOwn) {
  // A server lists entries submitted from different systems: a Latin-1
  // title beside a UTF-8 one. Either decoding of the whole would garble one.
  const QueryRun run = RunQuery(PeerScript{}.Send(HttpResponse(
      "211 Found inexact matches\r\n"
      "rock 7a0c3f0a Sigr\xfan / Se\xf1or A\xf1o\r\n"
      "misc 7a0c3f0b \xe5\xb2\xb8\xe5\xa3\x81\xe6\xa5\xbd\xe5\x9b\xa3 / "
      "\xe5\xa4\x8f\xe3\x81\xae\xe8\xa8\x98\xe6\x86\xb6\r\n.\r\n")));
  EXPECT_TRUE(run.out.result);
  // The expected text is UTF-8 for both lines: the single byte 0xFA has become "ú", while the
  // second line's bytes pass through unchanged.
  EXPECT_EQ(run.matches, "[rock 7a0c3f0a Sigrún|Señor Año][misc 7a0c3f0b 岸壁楽団|夏の記憶]");
}

// The last TOC entry is the lead-out, so a lone entry describes no track and two are the minimum.
TEST(QueryCommand, ATocTooShortToDescribeSendsNothing) {
  const Toc tocs[] = {Toc{}, Toc{{0, 2, 0}}};
  for (const Toc& toc : tocs) {
    SCOPED_TRACE(toc.size());
    // This answer would give a match if a request went out, so the FALSE below can only come from
    // the check on the TOC.
    const QueryRun run = RunQuery(PeerScript{}.Send(HttpResponse("200 rock 7a0c3f0a A / B\r\n")),
                                  0x7a0c3f0a, toc, [](TestClient&, CCddbServer&, std::uint16_t) {});
    EXPECT_FALSE(run.out.result);
    EXPECT_EQ(run.out.clientError, 0);
    EXPECT_EQ(run.out.lastError, 10022u); // WSAEINVAL
    EXPECT_EQ(run.matches, "[stale 00000000 |]");
    EXPECT_TRUE(run.out.requests.empty());
  }
}

} // namespace
