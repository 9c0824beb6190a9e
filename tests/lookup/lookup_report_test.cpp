//===- tests/lookup/lookup_report_test.cpp - Why a lookup failed, in words --===//
//
// The reason line of every outcome a source can give, the failure text
// built from a report (its first line, one line per source, the hint on a
// registered client name once), and LookUpTitle running a list of sources
// in order, keeping each one's name and outcome.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lookup/lookup_report.h"
#include "lookup/lookup_sources.h"
#include "lookup/title_lookup.h"
#include "platform/system/code_page.h"

namespace {

// First line of every failure text, and the whole text when no source was tried.
constexpr const char* kFailure = "情報を取得できませんでした";
// Expected as the last line when an outcome was built with true as its third argument.
constexpr const char* kHint =
    "登録したクライアント名が必要です（brisko.conf の [hello] client / version で設定）";

// The code page set here is shared by the whole process. TearDown runs even after a failed
// assertion, so a test may switch pages in its body without putting them back itself.
class LookupReportTest : public testing::Test {
protected:
  void SetUp() override { brisko::platform::SetACPForTest(CP_UTF8); }
  void TearDown() override { brisko::platform::SetACPForTest(0); }
};

// The detail is used differently by result. For NoEntry, "404" is all digits and becomes "HTTP
// 404", while "no release" is shown as it is. For ServerRefused the detail is the whole reason,
// even when it is just "530". For CertificateRefused the detail is left out.
TEST_F(LookupReportTest, EachOutcomeHasItsReason) {
  struct TestCase {
    const char* name;
    SourceOutcome outcome;
    std::string reason;
  };
  // 124 characters, so the cut at 100 keeps "500 " and 96 of the x's.
  const std::string longLine = "500 " + std::string(120, 'x');
  // Some literals are split, as in "\xAE" "c", because a hex escape takes in every hex digit that
  // follows and would swallow the letter. CR LF counts as one space, as does the three-byte
  // U+202E, which gives "500 a [2J b c". In the last row the BEL is turned into a space and still
  // counts towards the 100 characters, so 99 y's remain.
  const TestCase cases[] = {
      {"no entry", Outcome(SourceResult::NoEntry), "このディスクの情報はありません"},
      {"no entry, with an HTTP status", Outcome(SourceResult::NoEntry, "404"),
       "このディスクの情報はありません（HTTP 404）"},
      {"no entry, with words", Outcome(SourceResult::NoEntry, "no release"),
       "このディスクの情報はありません（no release）"},
      {"a status line", Outcome(SourceResult::ServerRefused, "500 Unknown developer email", true),
       "500 Unknown developer email"},
      {"a status line of digits only", Outcome(SourceResult::ServerRefused, "530"), "530"},
      {"a status line holding controls",
       Outcome(SourceResult::ServerRefused, "500 a\x1b[2J\r\nb\xE2\x80\xAE" "c"),
       "500 a [2J b c"},
      {"a status line cut at 100 characters", Outcome(SourceResult::ServerRefused, longLine),
       longLine.substr(0, 100)},
      {"a status line in Latin-1", Outcome(SourceResult::ServerRefused, "401 Entr\xE9" "e"),
       "401 Entrée"},
      {"a refusal without words", Outcome(SourceResult::ServerRefused), "サーバーに断られました"},
      {"a name not resolved", Outcome(SourceResult::HostNotFound),
       "サーバー名を解決できませんでした"},
      {"a connection refused", Outcome(SourceResult::ConnectionFailed),
       "接続を拒否されたか、届きませんでした"},
      {"a certificate not trusted", Outcome(SourceResult::CertificateRefused, "self-signed certificate"),
       "サーバーの証明書を確認できませんでした"},
      {"a time-out", Outcome(SourceResult::TimedOut), "時間内に応答がありませんでした"},
      {"an early close", Outcome(SourceResult::ClosedEarly), "応答の途中で接続が切れました"},
      {"a malformed answer", Outcome(SourceResult::Malformed),
       "応答の形式が正しくないか、大きすぎます"},
      {"no disc", Outcome(SourceResult::NoDisc), "ドライブにディスクがありません"},
      {"a drive the user may not open", Outcome(SourceResult::AccessDenied),
       "ドライブを開けません（アクセス権がありません）"},
      {"busy", Outcome(SourceResult::Busy), "サービスが混み合っています"},
      {"busy, with its HTTP status", Outcome(SourceResult::Busy, "503"),
       "サービスが混み合っています（HTTP 503）"},
      {"an HTTP status not taken", Outcome(SourceResult::HttpStatus, "400"),
       "想定外の応答です（HTTP 400）"},
      {"cancelled", Outcome(SourceResult::Cancelled), "中止しました"},
      {"none chosen", Outcome(SourceResult::NotChosen), "候補が選択されませんでした"},
      {"disc changed", Outcome(SourceResult::DiscChanged), "ディスクが交換されました"},
      {"anything else", Outcome(SourceResult::Failed), "取得できませんでした"},
      {"anything else, said", Outcome(SourceResult::Failed, "SSL connect error"),
       "取得できませんでした（SSL connect error）"},
      {"a detail cut and made safe", Outcome(SourceResult::Failed, "\x07" + std::string(150, 'y')),
       "取得できませんでした（ " + std::string(99, 'y') + "）"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReasonText(c.outcome), c.reason);
  }
}

TEST_F(LookupReportTest, TheFailureTextHasALinePerSourceAndTheHintOnce) {
  struct TestCase {
    const char* name;
    LookupReport report;
    std::string text;
  };
  // Lines are joined by CR LF, with none after the last. Two refusals that ask for the hint still
  // yield one hint, placed after all sources, even when the last source failed for another reason.
  // An attempt with an empty source name gives its reason alone, without the "：" separator.
  const TestCase cases[] = {
      {"nothing tried", {}, kFailure},
      {"two servers down",
       {{{"127.0.0.1:8880", Outcome(SourceResult::ConnectionFailed)},
         {"cddb.example.org", Outcome(SourceResult::HostNotFound)}}},
       std::string(kFailure) + "\r\n127.0.0.1:8880：接続を拒否されたか、届きませんでした" +
           "\r\ncddb.example.org：サーバー名を解決できませんでした"},
      {"the service refuses the client on both its servers",
       {{{"www.gnudb.org", Outcome(SourceResult::ServerRefused, "500 Unknown developer email", true)},
         {"gnudb.gnudb.org",
          Outcome(SourceResult::ServerRefused, "500 Unknown developer email", true)},
         {"musicbrainz.org", Outcome(SourceResult::NoEntry, "404")}}},
       std::string(kFailure) + "\r\nwww.gnudb.org：500 Unknown developer email" +
           "\r\ngnudb.gnudb.org：500 Unknown developer email" +
           "\r\nmusicbrainz.org：このディスクの情報はありません（HTTP 404）\r\n" + kHint},
      {"a name with a control", {{{"a\x1b" "b", Outcome(SourceResult::TimedOut)}}},
       std::string(kFailure) + "\r\na b：時間内に応答がありませんでした"},
      {"the drive refused before any source", {{{"", Outcome(SourceResult::AccessDenied)}}},
       std::string(kFailure) + "\r\nドライブを開けません（アクセス権がありません）"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LookupFailureText(c.report), c.text);
  }
}

// The text is UTF-8 under every code page: it is encoded for the locale
// only where it leaves the program. A server's line holding a right-to-left
// mark or a byte order mark shows them as spaces.
TEST_F(LookupReportTest, TheTextIsUtf8UnderEveryCodePage) {
  // The elements of a braced list in a range-for must all have one type, hence the explicit UINT
  // on the first.
  for (const UINT codePage : {UINT{CP_UTF8}, CP_SHIFT_JIS, CP_WINDOWS_1252}) {
    SCOPED_TRACE(codePage);
    brisko::platform::SetACPForTest(codePage);
    // ESC, U+200F and U+FEFF each become one space, so three spaces stand before the é, which is
    // kept.
    LookupReport report{{{"127.0.0.1:1", Outcome(SourceResult::NoDisc)},
                         {"x", Outcome(SourceResult::ServerRefused, "500 Unknown\x1b\u200F\uFEFFé", true)}}};
    EXPECT_EQ(LookupFailureText(report),
              "情報を取得できませんでした\r\n"
              "127.0.0.1:1：ドライブにディスクがありません\r\n"
              "x：500 Unknown   é\r\n"
              "登録したクライアント名が必要です（brisko.conf の [hello] client / version で設定）");
  }
}

// A source that says what it is told to, and counts its calls.
class FakeSource final : public CLookupSource {
public:
  // The counter is held by reference, so it must outlive the source. The test reads it after the
  // lookup.
  FakeSource(std::string name, SourceOutcome outcome, int& calls)
      : m_name(std::move(name)), m_outcome(std::move(outcome)), m_calls(calls) {}
  std::string Name() const override { return m_name; }
  SourceOutcome LookUp(const CLookupDisc& disc, CDiscEntry& entry) override {
    ++m_calls;
    // Checks that LookUpTitle hands the disc on to the source unchanged.
    EXPECT_STREQ(disc.drive, "D:");
    // The title is the source's own name, so the test can tell which source filled the entry.
    if (m_outcome.result == SourceResult::Found) entry.m_title = m_name;
    return m_outcome;
  }

private:
  std::string m_name;
  SourceOutcome m_outcome;
  int& m_calls;
};

// NoEntry, TimedOut and Malformed let the lookup go on to the next source. Found, Cancelled,
// NotChosen and DiscChanged end it, even when a later source would have had the entry.
TEST(LookUpTitleTest, SourcesAreAskedInOrderUntilOneHasTheEntry) {
  struct TestCase {
    const char* name;
    std::vector<SourceResult> results;
    BOOL found;
    std::size_t asked;
  };
  const TestCase cases[] = {
      {"the second has it", {SourceResult::NoEntry, SourceResult::Found, SourceResult::Found},
       TRUE, 2},
      {"none has it", {SourceResult::TimedOut, SourceResult::NoEntry, SourceResult::Malformed},
       FALSE, 3},
      {"cancelled: no further source", {SourceResult::Cancelled, SourceResult::Found}, FALSE, 1},
      {"none chosen: no further source", {SourceResult::NoEntry, SourceResult::NotChosen,
                                          SourceResult::Found}, FALSE, 2},
      {"another disc in the drive: no further source",
       {SourceResult::DiscChanged, SourceResult::Found}, FALSE, 1},
      {"no source", {}, FALSE, 0},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Sized once before the sources are made: each FakeSource keeps a reference to its element,
    // which a later resize could leave dangling.
    std::vector<int> calls(c.results.size(), 0);
    std::vector<std::unique_ptr<CLookupSource>> sources;
    for (std::size_t i = 0; i < c.results.size(); ++i)
      sources.push_back(std::make_unique<FakeSource>("s" + std::to_string(i),
                                                     Outcome(c.results[i], "d"), calls[i]));
    CDiscEntry entry;
    // Starts with an old attempt in the report. LookUpTitle has to drop it, otherwise the count
    // below would be one too high.
    LookupReport report{{{"stale", Outcome(SourceResult::Failed)}}};
    EXPECT_EQ(LookUpTitle(sources, CLookupDisc{"D:", {}}, entry, report), c.found);
    // Must be an ASSERT, since the loop indexes attempts up to this size.
    ASSERT_EQ(report.attempts.size(), c.asked);
    for (std::size_t i = 0; i < c.results.size(); ++i) {
      // Sources past the stopping point are checked too: they must not have been called at all.
      EXPECT_EQ(calls[i], i < c.asked ? 1 : 0);
      if (i >= c.asked) continue;
      EXPECT_EQ(report.attempts[i].source, "s" + std::to_string(i));
      EXPECT_EQ(report.attempts[i].outcome.result, c.results[i]);
      EXPECT_EQ(report.attempts[i].outcome.detail, "d");
    }
    if (c.found) {
      // The source that answered is the last one asked: with two asked, the title is "s1".
      EXPECT_EQ(entry.m_title, "s" + std::to_string(c.asked - 1));
    }
  }
}

TEST(MakeSourcesTest, SourcesInTheOrderOfTheSettingsNamedAsTheSettingsNameThem) {
  LookupConfig config;
  // All three servers start from the same defaults, so a name shows what was changed afterwards.
  // The first, with its port untouched, is its host alone. The changed port is appended, the IPv6
  // host gets brackets to keep its colons apart from the port's, and the changed script path
  // follows. The MusicBrainz name carries host and port without the scheme.
  config.servers.assign(3, CCddbServer(TRUE));
  config.servers[0].m_host = "www.gnudb.org";
  config.servers[1].m_host = "127.0.0.1";
  config.servers[1].m_port = 8880;
  config.servers[2].m_host = "::1";
  config.servers[2].m_port = 8880;
  config.servers[2].m_scriptPath = "/cgi-bin/cddb.cgi";
  config.musicBrainz.url = "https://mb.example.org:8443";
  struct TestCase {
    std::vector<std::string> sources;
    std::vector<std::string> names;
  };
  const TestCase cases[] = {
      {{"cddb", "musicbrainz", "cdtext"},
       {"www.gnudb.org", "127.0.0.1:8880", "[::1]:8880/cgi-bin/cddb.cgi", "MusicBrainz (mb.example.org:8443)",
        "CD-Text"}},
      {{"cdtext", "cddb"},
       {"CD-Text", "www.gnudb.org", "127.0.0.1:8880", "[::1]:8880/cgi-bin/cddb.cgi"}},
      {{"musicbrainz"}, {"MusicBrainz (mb.example.org:8443)"}},
      {{}, {}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.sources));
    // The servers stay the same from row to row and just the source list changes. A single "cddb"
    // stands for all three servers, in their configured order, at its place in the list.
    config.sources = c.sources;
    const auto sources = MakeSources(config);
    std::vector<std::string> names;
    for (const auto& source : sources) names.push_back(source->Name());
    EXPECT_EQ(names, c.names);
  }
}

} // namespace

namespace {

class CNoChooser final : public CCandidateChooser {
public:
  // A negative index means that no candidate was taken.
  int Choose(const std::vector<CCandidate>&) override { return -1; }
};

// Offers two candidates to its chooser, if it has one.
class CChoosingSource final : public CLookupSource {
public:
  std::string Name() const override { return "choosing"; }
  SourceOutcome LookUp(const CLookupDisc&, CDiscEntry& entry) override {
    SourceOutcome outcome;
    // Without a chooser the test stops at the null check and the source takes its first candidate.
    // With one, a negative answer ends in NotChosen before the entry is touched.
    if (m_chooser != nullptr && m_chooser->Choose({{"a", "1", true}, {"a", "2", true}}) < 0) {
      outcome.result = SourceResult::NotChosen;
      return outcome;
    }
    entry.m_title = "first";
    outcome.result = SourceResult::Found;
    return outcome;
  }
};

} // namespace

TEST(LookUpTitleTest, ASourceAsksTheChooserItWasGiven) {
  // Declared before the sources, which are given its address, so that it is destroyed after them.
  CNoChooser none;
  std::vector<std::unique_ptr<CLookupSource>> sources;
  sources.push_back(std::make_unique<CChoosingSource>());
  CDiscEntry entry;
  LookupReport report;
  EXPECT_EQ(LookUpTitle(sources, CLookupDisc{"D:", {}}, entry, report), TRUE);
  EXPECT_FALSE(NotChosen(report));
  // The same source and report are used again, so the different result comes from the chooser
  // alone. NotChosen(report) must follow the latest lookup.
  sources.front()->SetChooser(&none);
  EXPECT_EQ(LookUpTitle(sources, CLookupDisc{"D:", {}}, entry, report), FALSE);
  EXPECT_TRUE(NotChosen(report));
}
