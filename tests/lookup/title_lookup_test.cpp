//===- tests/lookup/title_lookup_test.cpp - The lookup without a window --===//
//
// LookUpTitle with the configuration the program loads at start, through an
// HTTP proxy that the environment names: scripted peers on loopback stand in
// for the proxy and for a server that no_proxy exempts, and the exact bytes
// each receives are compared. The client runs on the virtual clock, the
// peers act inside its sleeps. Then ResultText's display of titles: text
// that is not UTF-8 under a UTF-8 locale, and line breaks inside a title.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings/settings_file.h"
#include "lookup/title_lookup.h"
#include "platform/system/code_page.h"
#include "platform/system/virtual_tick_clock.h"
#include "tests/lookup/lookup_environment.h"
#include "tests/support/scripted_peer.h"
#include "tests/support/test_directory.h"

namespace {

namespace fs = std::filesystem;
using brisko::test::PeerScript;
using brisko::test::ScopedLookupEnvironment;
using brisko::test::ScriptedPeer;

constexpr const char* kHello = "hello=ann+box+Tavrel+1.15&proto=4";

std::string Http(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

// A server's three answers for the sample disc (1a033903, three tracks).
std::vector<PeerScript> Answers() {
  return {
      PeerScript{}.Send(Http("210 OK, status information follows\r\ncurrent proto: 4\r\n.\r\n"))
          .Close(),
      PeerScript{}.Send(Http("200 folk 1a033903 The Band / Blue Sky\r\n")).Close(),
      PeerScript{}
          .Send(Http("210 folk 1a033903 CD database entry follows\r\n# xmcd\r\n#\r\n"
                     "# Track frame offsets:\r\n#\t150\r\n#\t19157\r\n#\t40795\r\n#\r\n"
                     "# Disc length: 827 seconds\r\n#\r\n# Revision: 1\r\n"
                     "# Submitted via: handmade 1.0\r\n#\r\nDISCID=1a033903\r\n"
                     "DTITLE=The Band / Blue Sky\r\nTTITLE0=One\r\nTTITLE1=Two\r\n"
                     "TTITLE2=Three\r\nEXTD=\r\nEXTT0=\r\nEXTT1=\r\nEXTT2=\r\n"
                     "PLAYORDER=\r\n.\r\n"))
          .Close(),
  };
}

// The three requests for the sample disc, for `target` ("/~cddb/cddb.cgi"
// for a server asked directly, "http://HOST/~cddb/cddb.cgi" through a
// proxy), each followed by `headers` (each line ending in CR LF).
std::vector<std::string> Requests(const std::string& target, const std::string& headers) {
  std::vector<std::string> requests;
  for (const char* command : {"stat", "cddb+query+1a033903+3+150+19157+40795+825",
                              "cddb+read+folk+1a033903"})
    requests.push_back("GET " + target + "?cmd=" + command + "&" + kHello + " HTTP/1.0\r\n" +
                       headers + "\r\n");
  return requests;
}

class TitleLookupTest : public testing::Test {
protected:
  void SetUp() override {
    m_dir = brisko::test::FreshTestDirectory("title_lookup_test");
    fs::create_directories(m_dir / "brisko");
    m_environment.Set("XDG_CONFIG_HOME", m_dir.string());
    // Hello words of their own, so that the requests have known bytes.
    std::ofstream(m_dir / "brisko" / "brisko.conf") << "[hello]\nuser=ann\nhost=box\n";
    std::ofstream(m_dir / "d.toc") << "1 3 62036 150 19157 40795\n";
    m_environment.Set("BRISKO_DRIVES", "D=" + (m_dir / "d.toc").string());
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Loads the configuration as the program does and looks D: up; the
  // title of the entry found, or "" when none was.
  std::string LookUp() {
    std::ostringstream errors;
    m_environment.AskOnlyCddb();
    const LookupConfig config = LoadLookupConfig(errors);
    EXPECT_EQ(errors.str(), "");
    CDiscEntry entry;
    LookupReport report;
    return LookUpTitle(config, "D:", entry, report) ? entry.m_title : "";
  }

  fs::path m_dir;
  ScopedLookupEnvironment m_environment{ScopedLookupEnvironment::EmptyConfigHome()};
  brisko::platform::VirtualTickClock m_clock{1000};
  brisko::platform::ScopedTickClock m_useClock{m_clock};
};

TEST_F(TitleLookupTest, TheEnvironmentsProxyGetsTheRequests) {
  struct TestCase {
    const char* name;
    std::string userInfo; // of http_proxy, percent-encoded
    std::string headers;
  };
  const TestCase cases[] = {
      {"without credentials", "", "Host: cddb.example.org:8880\r\n"},
      // "user:p@ss w", percent-decoded, in base64.
      {"with credentials", "us%65r:p%40ss%20w@",
       "Proxy-Authorization: Basic dXNlcjpwQHNzIHc=\r\nHost: cddb.example.org:8880\r\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer proxy(Answers(), &m_clock);
    // The server's name is never looked up: only the proxy is reached.
    m_environment.Set("BRISKO_SERVERS", "cddb.example.org:8880");
    m_environment.Set("http_proxy",
                      "http://" + c.userInfo + "127.0.0.1:" + std::to_string(proxy.Port()) + "/");
    EXPECT_EQ(LookUp(), "Blue Sky");
    EXPECT_EQ(proxy.Requests(),
              Requests("http://cddb.example.org:8880/~cddb/cddb.cgi", c.headers));
  }
}

TEST_F(TitleLookupTest, NoProxyExemptsAServerForItsOwnAttempt) {
  // The first server goes through the proxy, whose status answer fails it;
  // the second is exempt and is asked directly, in the same lookup.
  ScriptedPeer proxy(PeerScript{}.Send(Http("500 Internal server error.\r\n")).Close(), &m_clock);
  ScriptedPeer direct(Answers(), &m_clock);
  m_clock.SetOnSleep([&](std::uint64_t now) {
    proxy.Tick(now);
    direct.Tick(now);
  });
  m_environment.Set("BRISKO_SERVERS",
                    "cddb.example.org, localhost:" + std::to_string(direct.Port()));
  m_environment.Set("HTTP_PROXY", "http://127.0.0.1:" + std::to_string(proxy.Port()));
  m_environment.Set("NO_PROXY", "example.net, LOCALHOST");
  EXPECT_EQ(LookUp(), "Blue Sky");
  EXPECT_EQ(proxy.Requests(),
            std::vector<std::string>{Requests("http://cddb.example.org/~cddb/cddb.cgi",
                                              "Host: cddb.example.org\r\n")
                                         .front()});
  EXPECT_EQ(direct.Requests(), Requests("/~cddb/cddb.cgi", ""));
}

// A category from the server that no folder can be named after costs the
// keeping, with a warning on standard error; the category in it is shown
// safely, as every text from outside is: no ESC reaches the terminal, and
// the right-to-left mark shows as a space.
TEST_F(TitleLookupTest, TheCachesWarningShowsTheServersCategorySafely) {
  std::vector<PeerScript> answers = Answers();
  answers[1] = PeerScript{}.Send(Http("200 fo\x1b[2Jlk\u200F 1a033903 The Band / Blue Sky\r\n")).Close();
  ScriptedPeer server(answers, &m_clock);
  m_environment.AskOnlyCddb();
  m_environment.Set("XDG_CACHE_HOME", (m_dir / "cache").string());
  m_environment.Set("BRISKO_SERVERS", "127.0.0.1:" + std::to_string(server.Port()));
  std::ostringstream errors;
  const LookupConfig config = LoadLookupConfig(errors);
  CDiscEntry entry;
  LookupReport report;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(LookUpTitle(config, "D:", entry, report));
  const std::string warned = testing::internal::GetCapturedStderr();
  EXPECT_EQ(entry.m_title, "Blue Sky");
  EXPECT_EQ(warned.find('\x1b'), std::string::npos) << warned;
  EXPECT_NE(warned.find("\"fo [2Jlk \""), std::string::npos) << warned;
  EXPECT_EQ(warned.rfind("brisko: entry 1a033903 not stored", 0), 0u) << warned;
}

TEST(ResultTextTest, TitlesAreShownReadably) {
  struct TestCase {
    const char* name;
    UINT codePage;
    std::string title;
    std::string artist;
    std::vector<std::string> tracks;
    std::string shown; // the lines behind the labels: title, artist, tracks
  };
  const TestCase cases[] = {
      {"Latin-1 under UTF-8", CP_UTF8, "Homogenic", "Bj\xF6rk", {"J\xF3ga"},
       "Homogenic|Björk|01 Jóga"},
      {"UTF-8 stays", CP_UTF8, "Homogenic", "Björk", {"Jóga"}, "Homogenic|Björk|01 Jóga"},
      {"decided per title", CP_UTF8, "Ace of Spades", "Mot\xF6rhead",
       {"Jóga", "L\xE9on", "夕立"}, "Ace of Spades|Motörhead|01 Jóga|02 Léon|03 夕立"},
      {"Windows-1252 beyond Latin-1", CP_UTF8, "\x93Quoted\x94 \x80", "A", {},
       "“Quoted” €|A"},
      {"a lone continuation byte", CP_UTF8, "a\x80" "b\xC3\xA9", "A", {}, "a€bÃ©|A"},
      {"line breaks become spaces", CP_UTF8, "One\nTwo", "A\r\nB", {"x\ry", "p\n\nq"},
       "One Two|A B|01 x y|02 p  q"},
      // The text is UTF-8 whatever the locale's output wants.
      {"Japanese under Shift_JIS", CP_SHIFT_JIS, "夏", "Björk", {"a\nb", "\u200Ex\uFEFF"},
       "夏|Björk|01 a b|02  x "},
      {"a Windows-1252 locale", CP_WINDOWS_1252, "Björk", "\xC3\xA9", {}, "Björk|é"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    brisko::platform::SetACPForTest(c.codePage);
    CDiscEntry entry;
    entry.m_title = c.title;
    entry.m_artist = c.artist;
    entry.m_discLength = 60;
    entry.m_trackTitles = c.tracks;
    // The text behind the title and artist labels and each track line, joined by "|".
    const std::string labels[] = {"アルバムタイトル：", "アーチスト名　　："};
    std::istringstream lines(ResultText(entry));
    std::string shown, line;
    for (int i = 0; std::getline(lines, line); ++i) {
      ASSERT_TRUE(line.ends_with('\r'));
      line.pop_back();
      if (i < 2) {
        ASSERT_TRUE(line.starts_with(labels[i]));
        shown += (i == 0 ? "" : "|") + line.substr(labels[i].size());
      }
      if (i >= 4) shown += "|" + line;
    }
    EXPECT_EQ(shown, c.shown);
  }
  brisko::platform::SetACPForTest(0);
}

} // namespace
