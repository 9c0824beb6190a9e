//===- tests/cddb/read_command_test.cpp -----------------------------------===//
//
// Read end to end against a scripted server on loopback: the request line,
// each way the answer can go, and the client and entry afterwards. The
// entry's own parsing is in entry_parser_test.cpp.
//
//===----------------------------------------------------------------------===//
#include <string>

#include <gtest/gtest.h>

#include "cddb/cddb_client.h"
#include "cddb/entry_encoding.h"
#include "platform/winsock/winsock.h"
#include "tests/cddb/command_peer.h"

namespace {

using brisko::test::CommandOutcome;
using brisko::test::HttpResponse;
using brisko::test::kHello;
using brisko::test::PeerScript;
using brisko::test::RunAgainstPeer;
using brisko::test::TestClient;

// Rows of the answer table that expect this code also expect a client error of 0. The others
// expect 0 here and 77 there, including two that return FALSE.
constexpr DWORD kProtocolError = WSAEPROTONOSUPPORT;

// An entry whose DISCID line names another disc than the one asked for.
const std::string kEntryBody = "210 rock 7a0c3f0a CD database entry follows (until terminating `.')\r\n"
                               "# xmcd\r\n#\r\n# Track frame offsets:\r\n#\t150\r\n#\t15765\r\n#\r\n"
                               "# Disc length: 2710 seconds\r\n#\r\n# Revision: 2\r\n"
                               "# Submitted via: xmcd 2.0\r\n#\r\nDISCID=01020304\r\n"
                               "DTITLE=Artist / Album\r\nDYEAR=1999\r\nTTITLE0=One\r\nTTITLE1=Two\r\n"
                               "EXTD=\r\nEXTT0=\r\nEXTT1=\r\nPLAYORDER=";

// The entry is returned even when the command fails, because the tests also check what a failed
// read leaves in it.
struct ReadRun {
  CommandOutcome out;
  CDiscEntry entry;
};

// The presets tell three outcomes apart. Disc ID 0x55 with title "stale" means no complete
// response arrived; the requested ID with "stale" means one arrived but gave no entry; the
// requested ID with a new title means the entry was filled.
template <typename SetUp>
ReadRun RunRead(PeerScript script, const std::string& category, SetUp setUp) {
  CDiscEntry entry;
  entry.m_discId = 0x55;
  entry.m_title = "stale";
  CommandOutcome out = RunAgainstPeer(
      std::move(script), [&](TestClient& client, const CCddbServer& server) {
        return client.Read(server, 0x7a0c3f0a, category, entry);
      },
      setUp);
  return {out, entry};
}

// Reads from category "rock" without any set-up, for tests that vary nothing but the script.
ReadRun RunRead(PeerScript script) {
  return RunRead(std::move(script), "rock", [](TestClient&, CCddbServer&, std::uint16_t) {});
}

TEST(ReadCommand, SendsTheCategoryAndDiscId) {
  struct TestCase {
    const char* name;
    std::string category;
    bool proxy;
    std::string request;
  };
  // The category is percent-encoded byte by byte: the space becomes %20, the ampersand %26, CR LF
  // %0D%0A and the byte 0x83 %83. The plus signs that separate the command's words stay as they
  // are, so an encoded category still counts as one word.
  const TestCase cases[] = {
      {"direct", "rock", false,
       "GET /~cddb/cddb.cgi?cmd=cddb+read+rock+7a0c3f0a&" + kHello + " HTTP/1.0\r\n\r\n"},
      {"through a proxy", "newage", true,
       "GET http://cddb.example.org/~cddb/cddb.cgi?cmd=cddb+read+newage+7a0c3f0a&" + kHello +
           " HTTP/1.0\r\nHost: cddb.example.org\r\n\r\n"},
      // A category cannot end the request line or add parameters.
      {"a hostile category", "a b&c%#?\r\nX: y\x83", false,
       "GET /~cddb/cddb.cgi?cmd=cddb+read+a%20b%26c%25%23%3F%0D%0AX%3A%20y%83+7a0c3f0a&" + kHello +
           " HTTP/1.0\r\n\r\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // kEntryBody stops right behind "PLAYORDER=" without a line end, so the CR LF of the
    // terminator also ends its last line.
    const ReadRun run = RunRead(PeerScript{}.Send(HttpResponse(kEntryBody + "\r\n.\r\n")).Close(),
                                c.category,
                                [&](TestClient& client, CCddbServer& server, std::uint16_t port) {
                                  if (c.proxy) brisko::test::UseProxy(client, server, port);
                                });
    EXPECT_TRUE(run.out.result);
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(run.out.requests.size(), 1u);
    EXPECT_EQ(run.out.requests[0], c.request);
  }
}

TEST(ReadCommand, EachAnswerLeavesItsResultAndState) {
  struct TestCase {
    const char* name;
    PeerScript script;
    BOOL ok;
    std::int32_t clientError;
    DWORD lastError;
    std::string lastResponse;
    std::uint32_t discId; // the entry's afterwards
    const char* title;
    std::uint64_t minMs;
    std::uint64_t maxMs;
  };
  // The pieces row pauses twice for 1800 ms. Each pause is below the 2000 ms time-out although
  // their sum, 3600, is not, so the wait has to restart with each piece; the terminator is also
  // split behind its dot. A complete response leaves its body without the terminator in
  // m_lastResponse if it is refused, while an incomplete one leaves the raw text with the HTTP
  // header.
  const TestCase cases[] = {
      // The entry's disc ID is the one asked for, not its DISCID line's.
      {"an entry", PeerScript{}.Send(HttpResponse(kEntryBody + "\r\n.\r\n")).Close(), TRUE, 77, 0, "",
       0x7a0c3f0a, "Album", 0, 1000},
      {"an entry in pieces",
       PeerScript{}.Send(HttpResponse(kEntryBody.substr(0, 100))).Pause(1800)
           .Send(kEntryBody.substr(100) + "\r\n.").Pause(1800).Send("\r\n"),
       TRUE, 77, 0, "", 0x7a0c3f0a, "Album", 3600, 3600},
      {"a code outside 210 to 219",
       PeerScript{}.Send(HttpResponse("401 rock 7a0c3f0a No such CD entry in database\r\n.\r\n")), FALSE,
       77, 0, "401 rock 7a0c3f0a No such CD entry in database", 0x7a0c3f0a, "stale", 0, 1000},
      {"an entry that does not parse",
       PeerScript{}.Send(HttpResponse("210 rock 7a0c3f0a\r\nDISCID=01020304\r\n.\r\n")), FALSE, 0,
       kProtocolError, "210 rock 7a0c3f0a\r\nDISCID=01020304", 0x7a0c3f0a, "stale", 0, 1000},
      {"no blank line behind the header",
       PeerScript{}.Send("HTTP/1.0 200 OK\r\n" + kEntryBody + "\r\n.\r\n"), FALSE, 77, 0, "", 0x7a0c3f0a,
       "stale", 0, 1000},
      // A single-line error carries no terminator: on a connection that
      // stays open only the time-out ends the read, and the entry is not
      // touched ...
      {"a single-line error that never ends",
       PeerScript{}.Send(HttpResponse("401 No such CD entry in database\r\n")), FALSE, 0, kProtocolError,
       HttpResponse("401 No such CD entry in database\r\n"), 0x55, "stale", 2001, 2001},
      // ... but the server's close ends it at once, in the same state.
      {"a single-line error and the close",
       PeerScript{}.Send(HttpResponse("401 No such CD entry in database\r\n")).Close(), FALSE, 0,
       kProtocolError, HttpResponse("401 No such CD entry in database\r\n"), 0x55, "stale", 0, 0},
      {"closed before the terminator", PeerScript{}.Send(HttpResponse(kEntryBody)).Close(), FALSE, 0,
       kProtocolError, HttpResponse(kEntryBody), 0x55, "stale", 0, 0},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadRun run = RunRead(c.script);
    EXPECT_EQ(run.out.result, c.ok);
    EXPECT_EQ(run.out.clientError, c.clientError);
    EXPECT_EQ(run.out.lastError, c.lastError);
    EXPECT_EQ(run.out.lastResponse, c.lastResponse);
    // Checked on failures too: the ID is already replaced when a complete answer is refused, while
    // the title stays "stale".
    EXPECT_EQ(run.entry.m_discId, c.discId);
    EXPECT_EQ(run.entry.m_title, c.title);
    // Equal bounds pin the virtual time exactly, as in the time-out rows with 2001; the range 0 to
    // 1000 leaves some room where the exact time is not the point.
    EXPECT_GE(run.out.virtualMs, c.minMs);
    EXPECT_LE(run.out.virtualMs, c.maxMs);
  }
}

// The offsets, the length and the revision come from lines that start with "#", so the parser may
// not skip those as mere remarks. The artist is the part of DTITLE before " / ".
TEST(ReadCommand, FillsTheEntryFromTheBody) {
  const ReadRun run = RunRead(PeerScript{}.Send(HttpResponse(kEntryBody + "\r\n.\r\n")).Close());
  // Stops here on failure, since the fields below would then just show defaults.
  ASSERT_TRUE(run.out.result);
  EXPECT_EQ(run.entry.m_artist, "Artist");
  // The outer parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(run.entry.m_trackTitles, (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(run.entry.m_frameOffsets, (std::vector<std::int32_t>{150, 15765}));
  EXPECT_EQ(run.entry.m_discLength, 2710);
  EXPECT_EQ(run.entry.m_revision, 2);
}

// The entry is decoded where it comes in, in the encoding its bytes show:
// the parser sees UTF-8, so a Shift_JIS ソ (0x83 0x5C) stays whole before an
// escape, and the entry says what it came in.
TEST(ReadCommand, DecodesTheEntryInTheEncodingItCameIn) {
  struct TestCase {
    const char* name;
    std::string dtitle; // bytes
    std::string track;  // bytes
    EntryEncoding encoding;
    std::string artist;
    std::string title;
    std::string trackTitle;
  };
  const TestCase cases[] = {
      {"Shift_JIS", "\x96\xE9\x96\xBE / \x92\xE2\x97\xAF\x8F\x8A", "\x83\x5C\\n\x95\x5C",
       EntryEncoding::ShiftJis, "夜明", "停留所", "ソ\n表"},
      {"EUC-JP", "\xCC\xEB\xCC\xC0 / \xA4\xB5\xA4\xAF\xA4\xE9", "\xC9\xBD\\t",
       EntryEncoding::EucJp, "夜明", "さくら", "表\t"},
      {"Windows-1252", "\xC9" "dith / \xC9T\xC9 \xC0 PARIS", "Fr\xE8re \x93Jacques\x94",
       EntryEncoding::Windows1252, "Édith", "ÉTÉ À PARIS", "Frère “Jacques”"},
      {"UTF-8", "宮沢 / 星めぐり", "Über", EntryEncoding::Utf8, "宮沢", "星めぐり", "Über"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body = kEntryBody;
    body.replace(body.find("Artist / Album"), 14, c.dtitle);
    body.replace(body.find("TTITLE0=One"), 11, "TTITLE0=" + c.track);
    const ReadRun run = RunRead(PeerScript{}.Send(HttpResponse(body + "\r\n.\r\n")).Close());
    ASSERT_TRUE(run.out.result);
    EXPECT_EQ(run.entry.m_encoding, c.encoding);
    EXPECT_EQ(run.entry.m_artist, c.artist);
    EXPECT_EQ(run.entry.m_title, c.title);
    EXPECT_EQ(run.entry.m_trackTitles, (std::vector<std::string>{c.trackTitle, "Two"}));
  }
}

} // namespace
