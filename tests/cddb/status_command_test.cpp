//===- tests/cddb/status_command_test.cpp ---------------------------------===//
//
// ParseStatusResponse on answers to "stat", and Status end to end against a
// scripted server on loopback.
//
//===----------------------------------------------------------------------===//
#include <string>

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
using brisko::test::ScriptedPeer;
using brisko::test::TestClient;

// Every field and list of a status record in one line, for known answers.
std::string Describe(const CServerStatus& s) {
  // The four yes/no fields are printed without spaces between them, so a known answer reads "4 6
  // 1001 3 100 0 2": protocols 4 and 6, then gets 1, updates 0, posting 0 and quotes 1, then
  // current users, maximum users, strip ext and database entries. A new field has to be added here
  // and in every expected string below.
  std::string text = std::to_string(s.m_currentProto) + " " + std::to_string(s.m_maxProto) + " " +
                     std::to_string(s.m_gets) + std::to_string(s.m_updates) +
                     std::to_string(s.m_posting) + std::to_string(s.m_quotes) + " " +
                     std::to_string(s.m_currentUsers) + " " + std::to_string(s.m_maxUsers) + " " +
                     std::to_string(s.m_stripExt) + " " + std::to_string(s.m_databaseEntries);
  text += " cat[";
  // The names drive the loop and at() fetches the counts, so a counts list that is shorter than
  // its names throws and fails the test instead of reading past the end.
  for (std::size_t i = 0; i < s.m_categoryNames.size(); ++i)
    text += s.m_categoryNames[i] + "=" + std::to_string(s.m_categoryCounts.at(i)) + ";";
  text += "] pend[";
  for (std::size_t i = 0; i < s.m_pendingSites.size(); ++i)
    text += s.m_pendingSites[i] + "=" + std::to_string(s.m_pendingCounts.at(i)) + ";";
  return text + "]";
}

// A record whose fields all hold 9 and whose lists hold one stale entry each.
CServerStatus StaleRecord() {
  CServerStatus s;
  // The value 9 is neither 0 nor 1, so a flag that the parser left alone shows up as 9 in Describe
  // and cannot be mistaken for a parsed yes or no.
  for (std::int32_t* field : {&s.m_currentProto, &s.m_maxProto, &s.m_gets, &s.m_updates,
                              &s.m_posting, &s.m_quotes, &s.m_currentUsers, &s.m_maxUsers,
                              &s.m_stripExt, &s.m_databaseEntries})
    *field = 9;
  s.m_categoryNames = {"stale"};
  s.m_categoryCounts = {1};
  s.m_pendingSites = {"stale"};
  s.m_pendingCounts = {1};
  return s;
}

// The two lines that stand before the first key. The cases append their keys to this text, which
// takes a std::string around it because two character pointers cannot be added.
constexpr const char* kHead = "210 OK, status information follows (until terminating `.')\r\n"
                              "Server status:\r\n";

// The walk ends quietly: a line that does not fit stops it, yet the result stays TRUE and what was
// read before it is kept. In most cases a "max users: 5" behind the odd line shows which way it
// went: 5 means the walk went on, 9 means it had stopped.
TEST(StatusResponse, WalksKeysAndSectionsUntilALineDoesNotFit) {
  struct TestCase {
    const char* name;
    std::string body;
    const char* expected;
  };
  // The line that ends a section is used up by it. "folk: 2" closes the category list and the walk
  // goes on with "max users: 5", while a pending header in the same place is swallowed too, so "
  // site: 2" behind it fits nothing and ends the walk. The whole status has "interface: http"
  // between its two sections for that reason. Leading blanks are accepted before a key such as
  // "max proto" but not before a section header.
  const TestCase cases[] = {
      {"a whole status", std::string{kHead} +
                             "current proto: 4\r\n    max proto: 6\r\ngets: yes\r\nupdates: no\r\n"
                             "posting: no\r\nquotes: yes\r\ncurrent users: 3\r\nmax users: 100\r\n"
                             "strip ext: no\r\nDatabase entries: 2\r\n"
                             "Database entries by category:\r\n rock: 12\r\n jazz: x\r\n"
                             "interface: http\r\n"
                             "Pending File transmissions:\r\n cddb.example.org: 4\r\n",
       "4 6 1001 3 100 0 2 cat[rock=12;jazz=0;] pend[cddb.example.org=4;]"},
      {"211 like 210", "211 OK\r\nServer status:\r\nmax users: 5", "9 9 9999 9 5 9 9 cat[] pend[]"},
      {"status line and one line", "210 OK\r\nServer status:", "9 9 9999 9 9 9 9 cat[] pend[]"},
      {"a key twice", std::string{kHead} + "max users: 5\r\nmax users: 7\r\n",
       "9 9 9999 9 7 9 9 cat[] pend[]"},
      {"yes with a capital Y", std::string{kHead} + "current users: 1\r\ngets: Yes\r\nmax users: 5\r\n",
       "9 9 9999 1 9 9 9 cat[] pend[]"},
      {"no space behind the colon", std::string{kHead} + "current users: 1\r\nmax users:5\r\nquotes: no\r\n",
       "9 9 9999 1 9 9 9 cat[] pend[]"},
      {"line without a colon", std::string{kHead} + "banner\r\nmax users: 5\r\n",
       "9 9 9999 9 9 9 9 cat[] pend[]"},
      {"indented header is no header", std::string{kHead} + "  Database entries by category:\r\n rock: 1\r\n",
       "9 9 9999 9 9 9 9 cat[] pend[]"},
      {"entry line without a space ends the section",
       std::string{kHead} + "Database entries by category:\r\n rock: 1\r\nfolk: 2\r\nmax users: 5\r\n",
       "9 9 9999 9 5 9 9 cat[rock=1;] pend[]"},
      {"entry that does not split is passed over",
       std::string{kHead} + "Database entries by category:\r\n rock:1\r\n misc: 3\r\n",
       "9 9 9999 9 9 9 9 cat[misc=3;] pend[]"},
      {"pending header behind the last entry ends the walk",
       std::string{kHead} + "Database entries by category:\r\n rock: 1\r\n"
                            "Pending File transmissions:\r\n site: 2\r\nmax users: 5\r\n",
       "9 9 9999 9 9 9 9 cat[rock=1;] pend[]"},
      {"text ends inside a section", std::string{kHead} + "Pending File transmissions:\r\n site: 2",
       "9 9 9999 9 9 9 9 cat[] pend[site=2;]"},
      {"numbers out of range are clamped",
       std::string{kHead} + "current users: 99999999999\r\nmax users: -99999999999\r\n",
       "9 9 9999 2147483647 -2147483648 9 9 cat[] pend[]"},
      {"bare LFs", "210 OK\nServer status:\nmax proto: 5\nquotes: no\n", "9 5 9990 9 9 9 9 cat[] pend[]"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CCddbClient client;
    // Markers for the state around the call: 77 must survive, since the parser does not touch the
    // client's error, whereas "before" must give way to an empty response on success.
    client.m_lastError = 77;
    client.m_lastResponse = "before";
    CServerStatus status = StaleRecord();
    // The parser takes a writable char* and the table is const, so each case works on its own copy
    // of the text.
    std::string body = c.body;
    SetLastError(0);
    EXPECT_TRUE(client.ParseStatusResponse(body.data(), status));
    // The stale list entries must be gone even where the answer has no section at all, which is
    // why such cases expect "cat[] pend[]" beside fields that still hold 9.
    EXPECT_EQ(Describe(status), c.expected);
    EXPECT_EQ(client.m_lastResponse, "");
    EXPECT_EQ(client.m_lastError, 77);
    EXPECT_EQ(GetLastError(), 0u);
  }
}

// Rejection comes before any change to the record: the stale lists survive here, although an
// accepted answer clears them. The codes 200 and 220 lie on either side of the accepted range, and
// "" and "21" are too short to hold a full code.
TEST(StatusResponse, CodesOutsideTheMultiLineRangeLeaveTheRecordAlone) {
  const char* const bodies[] = {"200 OK\r\nServer status:\r\nmax users: 5", "220 x\r\n",
                                "401 Permission denied", "", "21"};
  for (const char* text : bodies) {
    SCOPED_TRACE(text);
    CCddbClient client;
    client.m_lastError = 77;
    CServerStatus status = StaleRecord();
    std::string body = text;
    SetLastError(0);
    EXPECT_FALSE(client.ParseStatusResponse(body.data(), status));
    EXPECT_EQ(Describe(status), Describe(StaleRecord()));
    // A rejected answer is kept whole as the last response, line breaks included, so "220 x\r\n"
    // comes back with its ending and has not been cut into lines.
    EXPECT_EQ(client.m_lastResponse, text);
    EXPECT_EQ(client.m_lastError, 77);
    EXPECT_EQ(GetLastError(), 0u);
  }
  // Without any text the call fails as well, but there is nothing to keep, so the old response is
  // replaced by an empty one.
  CCddbClient client;
  client.m_lastResponse = "before";
  CServerStatus status;
  EXPECT_FALSE(client.ParseStatusResponse(nullptr, status));
  EXPECT_EQ(client.m_lastResponse, "");
}

// Fields and lists follow different rules when a record is used again. The second answer has no
// "max proto", so the 6 of the first remains; "max users" goes from 100 to 50; and the category
// list holds jazz alone, not rock and jazz.
TEST(StatusResponse, ASecondAnswerKeepsFieldsItLacksAndReplacesTheLists) {
  CCddbClient client;
  CServerStatus status;
  std::string first = std::string{kHead} +
                      "max proto: 6\r\nmax users: 100\r\nDatabase entries by category:\r\n rock: 1\r\n";
  std::string second = std::string{kHead} + "max users: 50\r\nDatabase entries by category:\r\n jazz: 2\r\n";
  ASSERT_TRUE(client.ParseStatusResponse(first.data(), status));
  ASSERT_TRUE(client.ParseStatusResponse(second.data(), status));
  EXPECT_EQ(Describe(status), "0 6 0000 0 50 0 0 cat[jazz=2;] pend[]");
}

// --- Status over loopback ------------------------------------------------

constexpr DWORD kProtocolError = WSAEPROTONOSUPPORT;
constexpr DWORD kConnectionRefused = 10061; // WSAECONNREFUSED

// The body stops behind its last entry, without a line end or the closing dot. Tests that want a
// complete answer append "\r\n.\r\n", and the one that closes too early sends it as it is.
const std::string kStatusBody = std::string{kHead} +
                                "current proto: 4\r\nmax proto: 6\r\ngets: yes\r\n"
                                "Database entries by category:\r\n rock: 12\r\n jazz: 3";

// What the command reported, together with the record it was given, already turned into text by
// Describe.
struct StatusRun {
  CommandOutcome out;
  std::string status;
};

// Runs Status on a stale record against the scripted peer. The setUp callback gets the client, the
// server and the peer's port, and can change the first two for the command.
template <typename SetUp>
StatusRun RunStatus(PeerScript script, SetUp setUp) {
  CServerStatus status = StaleRecord();
  CommandOutcome out = RunAgainstPeer(
      std::move(script), [&](TestClient& client, const CCddbServer& server) {
        // The record is captured by reference, so it has to outlive the run; it is described only
        // after RunAgainstPeer has returned.
        return client.Status(server, status);
      },
      setUp);
  return {out, Describe(status)};
}

StatusRun RunStatus(PeerScript script) {
  return RunStatus(std::move(script), [](TestClient&, CCddbServer&, std::uint16_t) {});
}

TEST(StatusCommand, SendsTheStatRequest) {
  struct TestCase {
    const char* name;
    const char* proxyUser;
    const char* proxyPassword;
    std::string request;
  };
  // A null proxy user stands for a direct connection. An empty one still goes through the proxy,
  // with the full address in the request line and a Host line, but sends no Proxy-Authorization
  // line even though a password is set.
  const TestCase cases[] = {
      {"direct", nullptr, nullptr,
       "GET /~cddb/cddb.cgi?cmd=stat&" + kHello + " HTTP/1.0\r\n\r\n"},
      {"through a proxy", "", "secret",
       "GET http://cddb.example.org/~cddb/cddb.cgi?cmd=stat&" + kHello +
           " HTTP/1.0\r\nHost: cddb.example.org\r\n\r\n"},
      {"through a proxy with credentials", "user", "pass",
       "GET http://cddb.example.org/~cddb/cddb.cgi?cmd=stat&" + kHello +
           " HTTP/1.0\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\nHost: cddb.example.org\r\n\r\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const StatusRun run = RunStatus(
        PeerScript{}.Send(HttpResponse(kStatusBody + "\r\n.\r\n")).Close(),
        [&](TestClient& client, CCddbServer& server, std::uint16_t port) {
          if (c.proxyUser == nullptr) return;
          brisko::test::UseProxy(client, server, port);
          client.m_proxyUser = c.proxyUser;
          client.m_proxyPassword = c.proxyPassword;
        });
    EXPECT_TRUE(run.out.result);
    // This has to be an ASSERT, because the next line reads the first element. It also pins that
    // the command makes a single request.
    ASSERT_EQ(run.out.requests.size(), 1u);
    EXPECT_EQ(run.out.requests[0], c.request);
  }
}

// Two kinds of failure are told apart. When the terminator arrived but the answer is no status,
// the client error stays 77 and the last error 0. When the read broke off, they become 0 and
// kProtocolError, and the last response holds the raw bytes with the HTTP header.
TEST(StatusCommand, EachAnswerLeavesItsResultAndState) {
  const std::string stale = Describe(StaleRecord());
  struct TestCase {
    const char* name;
    PeerScript script;
    BOOL ok;
    std::int32_t clientError;
    DWORD lastError;
    std::string lastResponse;
    std::string status;
    std::uint64_t minMs; // virtual time the command takes, at least
    std::uint64_t maxMs; // and at most
  };
  // The answer in pieces breaks inside the blank line behind the header, inside a key and inside
  // the terminator. Its pauses add up to 100 + 1500 + 1000 = 2600 ms, more than the 2001 ms after
  // which the silent connection gives up, and it still succeeds because the time-out counts from
  // the last data. The peer does not close there, so the terminator alone ends the read.
  const TestCase cases[] = {
      {"status in one piece", PeerScript{}.Send(HttpResponse(kStatusBody + "\r\n.\r\n")).Close(),
       TRUE, 77, 0, "", "4 6 1999 9 9 9 9 cat[rock=12;jazz=3;] pend[]", 0, 1000},
      {"status in pieces",
       PeerScript{}.Send("HTTP/1.0 200 OK\r\n").Pause(100).Send("\r\n210 OK\r\nServer status:\r\nmax ")
           .Pause(1500).Send("proto: 5\r\n.").Pause(1000).Send("\r\n"),
       TRUE, 77, 0, "", "9 5 9999 9 9 9 9 cat[] pend[]", 2600, 2600},
      {"a code outside 210 to 219", PeerScript{}.Send(HttpResponse("200 OK\r\n.\r\n")).Close(), FALSE,
       77, 0, "200 OK", stale, 0, 1000},
      {"no blank line behind the header",
       PeerScript{}.Send("HTTP/1.0 200 OK\r\n" + kStatusBody + "\r\n.\r\n").Close(), FALSE, 77, 0, "",
       stale, 0, 1000},
      // A single-line error carries no terminator: on a connection that
      // stays open only the time-out ends the read ...
      {"a single-line error that never ends",
       PeerScript{}.Send(HttpResponse("401 Permission denied\r\n")), FALSE, 0, kProtocolError,
       HttpResponse("401 Permission denied\r\n"), stale, 2001, 2001},
      // ... but the server's close ends it at once, in the same state.
      {"a single-line error and the close",
       PeerScript{}.Send(HttpResponse("500 Unknown developer email\r\n")).Close(), FALSE, 0,
       kProtocolError, HttpResponse("500 Unknown developer email\r\n"), stale, 0, 0},
      {"a single-line error, the close a second later",
       PeerScript{}.Send(HttpResponse("401 Permission denied\r\n")).Pause(1000).Close(), FALSE, 0,
       kProtocolError, HttpResponse("401 Permission denied\r\n"), stale, 1000, 1000},
      {"closed before the terminator",
       PeerScript{}.Send(HttpResponse(kStatusBody)).Close(), FALSE, 0, kProtocolError,
       HttpResponse(kStatusBody), stale, 0, 0},
      {"reset before the terminator", PeerScript{}.Send(HttpResponse("210 OK\r\n")).Pause(0).Reset(),
       FALSE, 0, kProtocolError, HttpResponse("210 OK\r\n"), stale, 0, 1000},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const StatusRun run = RunStatus(c.script);
    EXPECT_EQ(run.out.result, c.ok);
    EXPECT_EQ(run.out.clientError, c.clientError);
    EXPECT_EQ(run.out.lastError, c.lastError);
    EXPECT_EQ(run.out.lastResponse, c.lastResponse);
    // The body that is closed before its terminator contains readable keys such as "current proto:
    // 4", yet the record must stay stale: a partial answer is not parsed.
    EXPECT_EQ(run.status, c.status);
    // Only the answer that never ends waits for the time-out, which strikes
    // after more than m_timeout ms without data; a close ends the read at
    // once.
    EXPECT_GE(run.out.virtualMs, c.minMs);
    EXPECT_LE(run.out.virtualMs, c.maxMs);
  }
}

TEST(StatusCommand, ARefusedConnectionLeavesTheRecordAlone) {
  // The script stays empty because nobody connects to this peer: the callback points the server at
  // a port without a listener.
  const StatusRun run = RunStatus(PeerScript{}, [](TestClient&, CCddbServer& server, std::uint16_t) {
    server.m_port = ScriptedPeer::UnusedPort();
  });
  EXPECT_FALSE(run.out.result);
  // The client error is 0 here as for a broken read, so only the last error tells a refused
  // connection from a protocol failure.
  EXPECT_EQ(run.out.clientError, 0);
  EXPECT_EQ(run.out.lastError, kConnectionRefused);
  EXPECT_EQ(run.status, Describe(StaleRecord()));
  EXPECT_TRUE(run.out.requests.empty());
}

} // namespace
