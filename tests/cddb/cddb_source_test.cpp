//===- tests/cddb/cddb_source_test.cpp - One CDDB server as a lookup source ===//
//
// CCddbSource against scripted peers on loopback, one script per command,
// on the virtual clock: each way a server can answer, fail or stay silent,
// and the outcome the source makes of it, with the requests that went out
// (the same bytes whatever the outcome: status, query, read of the first
// match).
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cddb/cddb_source.h"
#include "platform/mci/drive_map.h"
#include "platform/system/virtual_tick_clock.h"
#include "tests/cddb/command_peer.h"
#include "tests/platform/toc_file_dir.h"
#include "tests/support/recording_chooser.h"
#include "tests/support/saturated_listener.h"
#include "tests/support/scripted_peer.h"

namespace {

using brisko::platform::DriveKind;
using brisko::platform::DriveMap;
using brisko::platform::ScopedDriveMap;
using brisko::test::HttpResponse;
using brisko::test::kHello;
using brisko::test::PeerScript;
using brisko::test::SaturatedListener;
using brisko::test::ScriptedPeer;

// See tests/platform/winsock_test.cpp: refused by the resolver without a query.
const std::string kUnresolvableName = std::string(64, 'a') + ".invalid";

// The status request carries nothing about the disc, which lets the cases with no drive or no disc
// still expect it on the wire.
const char* const kStat = "stat";
// The numbers follow from sample.toc below: starts 150, 19157 and 40795 lie at seconds 2, 255 and
// 543, whose digits add up to 2 + 12 + 12 = 26, or 1a. The lead-out 62036 is second 827, less the
// 2 of the first track gives 825, or 0339, and 03 is the track count. Change the TOC and this
// line, the matches and the entry must change with it.
const char* const kQuery = "cddb+query+1a033903+3+150+19157+40795+825";
// Category and disc ID come from the match line the server sent, so this holds for the folk match
// and not for a rock one.
const char* const kRead = "cddb+read+folk+1a033903";

// Builds the exact bytes of a direct request. The command must already have its spaces written as
// plus signs, since nothing is encoded here. The path stands alone and there is no Host header,
// unlike the proxied request further down.
std::string Request(const std::string& command) {
  return "GET /~cddb/cddb.cgi?cmd=" + command + "&" + kHello + " HTTP/1.0\r\n\r\n";
}

// A complete answer: the body in an HTTP response, then the close. Cases where the way the
// connection ends matters, such as a reset, a pause or a cut line, build their script by hand
// instead.
PeerScript Answer(const std::string& body) { return PeerScript{}.Send(HttpResponse(body)).Close(); }

// A 210 answer runs over several lines and ends with a line holding a single dot, while the 200
// match below is complete in one line.
const PeerScript kStatusOk = Answer("210 OK, status information follows\r\ncurrent proto: 4\r\n.\r\n");
const PeerScript kOneMatch = Answer("200 folk 1a033903 The Band / Blue Sky\r\n");
// The offsets and DISCID agree with the disc in drive D:, and the titles here are the ones the
// Found cases compare against.
const PeerScript kEntry = Answer(
    "210 folk 1a033903 CD database entry follows\r\n# xmcd\r\n#\r\n# Track frame offsets:\r\n"
    "#\t150\r\n#\t19157\r\n#\t40795\r\n#\r\n# Disc length: 827 seconds\r\n#\r\n"
    "# Revision: 1\r\n# Submitted via: handmade 1.0\r\n#\r\nDISCID=1a033903\r\n"
    "DTITLE=The Band / Blue Sky\r\nTTITLE0=One\r\nTTITLE1=Two\r\nTTITLE2=Three\r\n.\r\n");

// Sets up two drives and a virtual clock for each test. The order of the members matters: the
// directory must exist before the drive map writes a file into it, and the clock before the guard
// that refers to it.
class CddbSourceTest : public testing::Test {
protected:
  // The display name is fixed and has nothing to do with the host and port given, so tests can
  // tell it from the address really connected to. Time-outs stay at their defaults.
  CddbSourceSettings Settings(const std::string& host, std::uint16_t port) {
    CddbSourceSettings settings;
    settings.server.m_host = host;
    settings.server.m_port = port;
    settings.name = "cddb.test:8880";
    settings.client.helloUser = "alice";
    settings.client.helloHost = "pc1";
    return settings;
  }

  brisko::test::TocFileDir m_dir;
  // D: reads a TOC of tracks 1 to 3 with the lead-out at 62036. For E: just a path is made and no
  // file is written, which gives the lookup its drive without a disc.
  ScopedDriveMap m_drives{DriveMap{
      {{'D', m_dir.Write("sample.toc", "1 3 62036 150 19157 40795\n"), DriveKind::ByPath},
       {'E', m_dir.Path("no-disc.toc"), DriveKind::ByPath}},
      {}}};
  // Peers that take this clock pause in virtual time, so a script waiting 5000 ms does not hold up
  // the run.
  brisko::platform::VirtualTickClock m_clock{1000};
  brisko::platform::ScopedTickClock m_useClock{m_clock};
};

TEST_F(CddbSourceTest, EachAnswerGivesItsOutcome) {
  struct TestCase {
    const char* name;
    std::vector<PeerScript> scripts; // one per command, in order
    // A null pointer stands for a lookup without a drive.
    const char* drive;
    SourceResult result;
    // The refusing line without its line end, as UTF-8; empty for every result here other than
    // ServerRefused.
    std::string detail;
    // Depends on the command as well as the code: 500 sets it when the status is refused but not
    // when the query is, and 409 leaves it unset even for the status.
    bool clientRefused;
    std::vector<std::string> commands;
  };
  // Apart from its 1,126,400 filler bytes this is a well-formed status answer with its closing
  // dot, so the size is what has to make it Malformed.
  const std::string tooLong =
      "210 OK, status information follows\r\n" + std::string(1100 * 1024, 'x') + "\r\n.\r\n";
  // The pauses of 5000 ms must outlast the source's time-out. With a shorter one the close would
  // come first, and the silent peer would give ClosedEarly, as the one closed in the middle does.
  const TestCase cases[] = {
      {"the entry", {kStatusOk, kOneMatch, kEntry}, "D:", SourceResult::Found, "", false,
       {kStat, kQuery, kRead}},
      {"a status refusing the client", {Answer("500 Unknown developer email\r\n")}, "D:",
       SourceResult::ServerRefused, "500 Unknown developer email", true, {kStat}},
      // The status awaits many lines: the one line only ends by the time-out.
      {"a refusal in one line on a connection held open",
       {PeerScript{}.Send(HttpResponse("500 Unknown developer email\r\n")).Pause(5000).Close()},
       "D:", SourceResult::ServerRefused, "500 Unknown developer email", true, {kStat}},
      {"a status line cut short is no answer",
       {PeerScript{}.Send(HttpResponse("500 Unknown devel")).Close()}, "D:",
       SourceResult::ClosedEarly, "", false, {kStat}},
      {"a status refusing otherwise", {Answer("409 No handshake.\r\n")}, "D:",
       SourceResult::ServerRefused, "409 No handshake.", false, {kStat}},
      // Kept as sent: only the display makes it safe.
      {"a status line holding controls", {Answer("530 bad\x1b[2J client\r\n")}, "D:",
       SourceResult::ServerRefused, "530 bad\x1b[2J client", true, {kStat}},
      {"an HTTP error without a CDDB line",
       {PeerScript{}.Send("HTTP/1.0 404 Not Found\r\n\r\n<html>gone</html>\r\n").Close()}, "D:",
       SourceResult::ServerRefused, "HTTP/1.0 404 Not Found", false, {kStat}},
      {"a body without a status line", {Answer("hello there\r\n.\r\n")}, "D:",
       SourceResult::Malformed, "", false, {kStat}},
      {"a response too large", {PeerScript{}.Send(HttpResponse(tooLong)).Close()}, "D:",
       SourceResult::Malformed, "", false, {kStat}},
      {"closed without an answer", {PeerScript{}.Close()}, "D:", SourceResult::ClosedEarly, "",
       false, {kStat}},
      {"closed in the middle", {PeerScript{}.Send(HttpResponse("210 OK\r\ncurr")).Close()}, "D:",
       SourceResult::ClosedEarly, "", false, {kStat}},
      {"reset", {PeerScript{}.Reset()}, "D:", SourceResult::ClosedEarly, "", false, {kStat}},
      {"silent past the time-out",
       {PeerScript{}.Send(HttpResponse("210 OK\r\n")).Pause(5000).Close()}, "D:",
       SourceResult::TimedOut, "", false, {kStat}},
      {"no drive", {kStatusOk}, nullptr, SourceResult::NoDisc, "", false, {kStat}},
      {"no disc", {kStatusOk}, "E:", SourceResult::NoDisc, "", false, {kStat}},
      {"no match (202)", {kStatusOk, Answer("202 No match found.\r\n")}, "D:",
       SourceResult::NoEntry, "", false, {kStat, kQuery}},
      {"an empty match list",
       {kStatusOk, Answer("211 Found inexact matches, list follows\r\n.\r\n")}, "D:",
       SourceResult::NoEntry, "", false, {kStat, kQuery}},
      {"a query refused", {kStatusOk, Answer("500 Command syntax error.\r\n")}, "D:",
       SourceResult::ServerRefused, "500 Command syntax error.", false, {kStat, kQuery}},
      // The server's own words, decoded where they came in (Shift_JIS here).
      {"a query refused in Shift_JIS",
       {kStatusOk, Answer("500 \x8C\x9F\x8D\xF5\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\r\n")}, "D:",
       SourceResult::ServerRefused, "500 検索できません", false, {kStat, kQuery}},
      {"an unreadable match", {kStatusOk, Answer("200 folk\r\n")}, "D:", SourceResult::Malformed,
       "", false, {kStat, kQuery}},
      {"a read refused",
       {kStatusOk, kOneMatch, Answer("401 folk 1a033903 No such CD entry in database.\r\n")}, "D:",
       SourceResult::ServerRefused, "401 folk 1a033903 No such CD entry in database.", false,
       {kStat, kQuery, kRead}},
      {"a read that is no entry",
       {kStatusOk, kOneMatch, Answer("210 folk 1a033903 entry follows\r\nno xmcd\r\n.\r\n")}, "D:",
       SourceResult::Malformed, "", false, {kStat, kQuery, kRead}},
      {"a read cut short", {kStatusOk, kOneMatch, PeerScript{}.Close()}, "D:",
       SourceResult::ClosedEarly, "", false, {kStat, kQuery, kRead}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer peer{c.scripts, &m_clock};
    CCddbSource source{Settings("127.0.0.1", peer.Port())};
    CDiscEntry entry;
    // Outcomes are returned rather than thrown, and the entry is filled through the second
    // argument, so it is looked at below just for Found.
    const SourceOutcome outcome = source.LookUp(LookupDiscIn(c.drive), entry);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.detail, c.detail);
    EXPECT_EQ(outcome.clientRefused, c.clientRefused);
    std::vector<std::string> requests;
    for (const std::string& command : c.commands) requests.push_back(Request(command));
    // Comparing whole lists checks order and number too: a command sent after the failing one, or
    // a retry, breaks the case.
    EXPECT_EQ(peer.Requests(), requests);
    if (c.result == SourceResult::Found) {
      // DTITLE holds "The Band / Blue Sky"; the part after the slash becomes the title.
      EXPECT_EQ(entry.m_title, "Blue Sky");
      EXPECT_EQ(entry.m_trackTitles, (std::vector<std::string>{"One", "Two", "Three"}));
    }
  }
}

TEST_F(CddbSourceTest, ADriveHoldingAnotherDiscThanTheLookupsIsNotAskedAbout) {
  // The lookup read a disc that the drive no longer holds: the query would
  // bring the titles of the drive's disc to the lookup's, or the other way.
  struct TestCase {
    const char* name;
    std::vector<int> lookupFrames; // the lookup's disc: track starts, then the lead-out
  };
  // Drive D: still holds 150, 19157, 40795 and lead-out 62036. The last case is the sharpest:
  // 62037 is also second 827, so disc ID and query would be the same as for the real disc, and
  // just a comparison by frames tells them apart.
  const TestCase cases[] = {
      {"another disc", {150, 15000, 30000}},
      {"one track more", {150, 19157, 40795, 50000, 62036}},
      {"a lead-out a frame later", {150, 19157, 40795, 62037}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The peer is ready to answer all three commands, so a source that went on would get a full
    // entry and fail the checks instead of stopping for want of an answer.
    ScriptedPeer peer{{kStatusOk, kOneMatch, kEntry}, &m_clock};
    CCddbSource source{Settings("127.0.0.1", peer.Port())};
    Toc toc;
    for (const int f : c.lookupFrames) toc.push_back(PositionFromFrames(f));
    CLookupDisc disc;
    disc.drive = "D:";
    disc.disc = AudioDiscFromToc(toc);
    CDiscEntry entry;
    EXPECT_EQ(source.LookUp(disc, entry).result, SourceResult::DiscChanged);
    // The status has gone out by the time the discs are compared; the query must not follow.
    EXPECT_EQ(peer.Requests(), (std::vector<std::string>{Request(kStat)}));
    EXPECT_TRUE(entry.m_title.empty());
  }
}

#ifndef _WIN32
// Linux only: a listener that drops SYNs (Windows refuses a full queue's connections).
TEST_F(CddbSourceTest, AServerNotReachedSaysHow) {
  SaturatedListener dropping; // its SYNs are dropped, as behind a firewall
  struct TestCase {
    const char* name;
    std::string host;
    std::uint16_t port;
    SourceResult result;
  };
  // Each case fails at a different step: resolving the name, being refused, and waiting for a
  // connection.
  const TestCase cases[] = {
      {"a name that does not resolve", kUnresolvableName, 80, SourceResult::HostNotFound},
      {"nobody listens", "127.0.0.1", ScriptedPeer::UnusedPort(), SourceResult::ConnectionFailed},
      {"the connect is not made in time", "127.0.0.1", dropping.Port(), SourceResult::TimedOut},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CCddbSource source{Settings(c.host, c.port)};
    CDiscEntry entry;
    const SourceOutcome outcome = source.LookUp(LookupDiscIn("D:"), entry);
    EXPECT_EQ(outcome.result, c.result);
    // No server has spoken, so there are no words to pass on and no refusal of the client.
    EXPECT_EQ(outcome.detail, "");
    EXPECT_FALSE(outcome.clientRefused);
  }
}
#endif

TEST_F(CddbSourceTest, TheNameIsTheSettingsOrElseTheHost) {
  CddbSourceSettings settings = Settings("127.0.0.1", 8880);
  EXPECT_EQ(CCddbSource{settings}.Name(), "cddb.test:8880");
  // The fallback is the bare host: port 8880 is not added to it.
  settings.name.clear();
  EXPECT_EQ(CCddbSource{settings}.Name(), "127.0.0.1");
}

TEST_F(CddbSourceTest, AProxyThatCannotReachTheServerIsHeardOut) {
  // A proxy answers for the server it could not reach with an HTTP error
  // and a page of its own; the request names the server in full.
  ScriptedPeer proxy{PeerScript{}
                         .Send("HTTP/1.0 502 Bad Gateway\r\nContent-Type: text/html\r\n\r\n"
                               "<html><body>no route</body></html>\r\n")
                         .Close(),
                     &m_clock};
  // The server's name appears in the expected request, while the connection itself goes to the
  // proxy on loopback.
  CddbSourceSettings settings = Settings("cddb.example.org", 8880);
  settings.client.proxyHost = "127.0.0.1";
  settings.client.proxyPort = proxy.Port();
  CCddbSource source{settings};
  CDiscEntry entry;
  const SourceOutcome outcome = source.LookUp(LookupDiscIn("D:"), entry);
  // The proxy was reached and did answer, so this counts as a refusal with the HTTP status line as
  // its detail, not as a failed connection.
  EXPECT_EQ(outcome.result, SourceResult::ServerRefused);
  EXPECT_EQ(outcome.detail, "HTTP/1.0 502 Bad Gateway");
  EXPECT_EQ(proxy.Requests(),
            std::vector<std::string>{"GET http://cddb.example.org:8880/~cddb/cddb.cgi?cmd=stat&" +
                                     kHello +
                                     " HTTP/1.0\r\nHost: cddb.example.org:8880\r\n\r\n"});
}

} // namespace

TEST_F(CddbSourceTest, OfSeveralMatchesOnlyTheChosenOneIsRead) {
  // The folk match stands second, so reading it proves that the choice was followed and not the
  // server's order.
  const PeerScript twoMatches = Answer(
      "211 Found inexact matches, list follows (until terminating `.')\r\n"
      "rock 1a033903 Other Band / Grey Sky\r\nfolk 1a033903 The Band / Blue Sky\r\n.\r\n");
  // What the chooser should see: the match lines in the server's order, without the 211 line and
  // the closing dot. The false flags are not compared; the loop below expects true from the
  // source.
  const std::vector<CCandidate> offered = {
      {"cddb.test:8880", "rock 1a033903 Other Band / Grey Sky", false},
      {"cddb.test:8880", "folk 1a033903 The Band / Blue Sky", false}};
  struct TestCase {
    const char* name;
    PeerScript query;
    // The chooser's reply as an index from zero: 1 is the folk line, -1 is no choice, and 2 is one
    // past the end of a list of two.
    int answer;
    SourceResult result;
    std::vector<std::string> commands;
    std::size_t offers; // how often the chooser was asked
  };
  const TestCase cases[] = {
      {"the second chosen", twoMatches, 1, SourceResult::Found, {kStat, kQuery, kRead}, 1},
      {"none chosen: nothing read", twoMatches, -1, SourceResult::NotChosen, {kStat, kQuery}, 1},
      {"an answer past the list is none", twoMatches, 2, SourceResult::NotChosen,
       {kStat, kQuery}, 1},
      {"one match: nobody asked", kOneMatch, -1, SourceResult::Found, {kStat, kQuery, kRead}, 0},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer peer{{kStatusOk, c.query, kEntry}, &m_clock};
    CCddbSource source{Settings("127.0.0.1", peer.Port())};
    CRecordingChooser chooser{c.answer};
    // The source is handed a pointer, so the chooser has to stay alive until the lookup is done.
    source.SetChooser(&chooser);
    CDiscEntry entry;
    EXPECT_EQ(source.LookUp(LookupDiscIn("D:"), entry).result, c.result);
    std::vector<std::string> requests;
    for (const std::string& command : c.commands) requests.push_back(Request(command));
    EXPECT_EQ(peer.Requests(), requests);
    // An assertion that stops the test, because the lines below index the first offer.
    ASSERT_EQ(chooser.m_offers.size(), c.offers);
    if (c.offers == 1) {
      ASSERT_EQ(chooser.m_offers[0].size(), offered.size());
      for (std::size_t i = 0; i < offered.size(); ++i) {
        EXPECT_EQ(chooser.m_offers[0][i].source, offered[i].source);
        EXPECT_EQ(chooser.m_offers[0][i].text, offered[i].text);
        EXPECT_TRUE(chooser.m_offers[0][i].utf8); // decoded where it came in
      }
    }
    if (c.result == SourceResult::Found) {
      // The category comes from the match that was read, whether it was chosen or the sole one.
      EXPECT_EQ(source.EntryCategory(), "folk");
      EXPECT_EQ(entry.m_title, "Blue Sky");
    }
  }
}

TEST_F(CddbSourceTest, WithoutAChooserTheFirstOfSeveralIsRead) {
  // The reverse order of the test before: folk now comes first, so the expected read request
  // stands for the first match.
  const PeerScript twoMatches = Answer(
      "211 Found inexact matches, list follows\r\n"
      "folk 1a033903 The Band / Blue Sky\r\nrock 1a033903 Other Band / Grey Sky\r\n.\r\n");
  ScriptedPeer peer{{kStatusOk, twoMatches, kEntry}, &m_clock};
  CCddbSource source{Settings("127.0.0.1", peer.Port())};
  CDiscEntry entry;
  EXPECT_EQ(source.LookUp(LookupDiscIn("D:"), entry).result, SourceResult::Found);
  EXPECT_EQ(peer.Requests(),
            (std::vector<std::string>{Request(kStat), Request(kQuery), Request(kRead)}));
}
