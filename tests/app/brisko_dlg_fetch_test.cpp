//===- tests/app/brisko_dlg_fetch_test.cpp - The title lookup in the dialog ===//
//
// The real dialog on Qt's offscreen platform, a virtual drive holding the
// sample disc, and local CDDB servers on loopback ports named to the dialog
// through BRISKO_SERVERS, as a user names them. The button "取得" is clicked as
// a user clicks it; the result text is compared byte for byte, and the
// request lines each server received line for line.
//
// The lookup runs on a thread of its own; the tests handle the dialog's
// events until its end has arrived (WaitForLookup).
//
// The client's reader sleeps 250 ms whenever nothing has arrived and gives
// up after 2000 ms without data. Here it runs on a virtual clock whose every
// sleep lasts only until the server has answered or closed (the connection's
// state in /proc/self/net/tcp tells), so the lookups take milliseconds and a
// server that answers without the end mark meets the time-out at once.
//
//===----------------------------------------------------------------------===//
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <source_location>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialogs/brisko_app.h"
#include "app/dialogs/brisko_dlg.h"
#include "platform/mci/cdrom_system_linux_p.h"
#include "platform/mci/disc_watch.h"
#include "platform/mci/drive_map.h"
#include "platform/system/code_page.h"
#include "platform/system/virtual_tick_clock.h"
#include "tests/afx/modal_script.h"
#include "tests/lookup/local_cddb_server.h"
#include "tests/lookup/lookup_environment.h"
#include "tests/app/dialog_waits.h"
#include "tests/app/scripted_first_server.h"
#include "tests/platform/fake_cdrom_drive.h"
#include "tests/support/descriptors.h"
#include "tests/support/saturated_listener.h"
#include "tests/support/scripted_peer.h"
#include "tests/support/test_directory.h"
#include "tests/support/wait_until.h"

namespace {

namespace fs = std::filesystem;
using brisko::test::SaturatedListener;
using brisko::test::LocalCddbServer;
using brisko::test::OnNextModal;
using brisko::test::OpenSocketCount;
using brisko::test::RunModal;
using brisko::test::ScriptedFirstServer;
using brisko::test::ScriptedPeer;
using brisko::test::WaitForLookup;

const fs::path kSourceDir = BRISKO_SOURCE_DIR;

// The sample disc and a second one to change to ("FIRST LAST LEADOUT OFFSETS...").
constexpr const char* kSampleToc = "1 3 62036 150 19157 40795\n";
constexpr const char* kSampleQuery = "cddb+query+1a033903+3+150+19157+40795+825";
constexpr const char* kOtherToc = "1 2 30000 150 15000\n";

constexpr const char* kFailure = "情報を取得できませんでした";
constexpr const char* kProgress = "情報を取得しています…";
// The reasons of the failure text that these tests meet.
constexpr const char* kUnreachable = "：接続を拒否されたか、届きませんでした";
constexpr const char* kNoDisc = "：ドライブにディスクがありません";
constexpr const char* kNoEntry = "：このディスクの情報はありません";
constexpr const char* kDiscChanged = "：ディスクが交換されました";
constexpr const char* kRegisterHint =
    "登録したクライアント名が必要です（brisko.conf の [hello] client / version で設定）";

// The failure text: its first line, then `reasons`, one line per server,
// separated by CR LF, where "%1" and "%2" stand for the first and second
// server's name (see BriskoDlgFetchTest::Named).
std::string FailureText(const std::string& reasons) {
  return std::string(kFailure) + "\r\n" + reasons;
}

// An xmcd entry for `discId` with the given DTITLE value, disc length and
// track titles (no TTITLE line at all when `titles` is empty).
std::string Entry(const std::string& discId, const std::string& dtitle, int length,
                  const std::vector<std::string>& titles) {
  std::string text = "# xmcd\n#\n# Track frame offsets:\n#\t150\n#\t19157\n#\t40795\n#\n"
                     "# Disc length: " +
                     std::to_string(length) +
                     " seconds\n#\n# Revision: 3\n# Submitted via: handmade 1.0\n#\n"
                     "DISCID=" +
                     discId + "\nDTITLE=" + dtitle + "\nDYEAR=2001\nDGENRE=Pop\n";
  for (std::size_t i = 0; i < titles.size(); ++i)
    text += "TTITLE" + std::to_string(i) + "=" + titles[i] + "\n";
  return text + "EXTD=\nPLAYORDER=\n";
}

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> titles;
  for (int i = 1; i <= count; ++i) titles.push_back("Song " + std::to_string(i));
  return titles;
}

// The head of a result text: title, artist and time lines and the empty line.
std::string Head(const std::string& title, const std::string& artist, const std::string& time) {
  return "アルバムタイトル：" + title + "\r\nアーチスト名　　：" + artist +
         "\r\nトータル時間　　：" + time + "\r\n\r\n";
}

// Handles the dialog's events until `condition` holds; a failure of the
// calling line past the ceiling.
void HandleEventsUntil(const std::function<bool()>& condition,
                       std::source_location where = std::source_location::current()) {
  brisko::test::WaitUntil(condition, [] { QTest::qWait(5); }, "", where);
}

// A gate a server thread waits at until the test opens it; opened at the
// latest when it goes, so that no server is left waiting.
class Gate {
public:
  ~Gate() { Open(); }
  void Open() {
    if (!m_open.exchange(true)) m_promise.set_value();
  }
  void Wait() {
    m_reached = true;
    m_future.wait();
  }
  bool Reached() const { return m_reached; }

private:
  std::promise<void> m_promise;
  std::shared_future<void> m_future = m_promise.get_future().share();
  std::atomic<bool> m_open{false};
  std::atomic<bool> m_reached{false};
};

// Whether a connection of this process to one of `ports` still waits for
// its server: established, with nothing to read and not closed by the peer.
bool AwaitingServer(const std::vector<int>& ports) {
  std::ifstream table("/proc/self/net/tcp");
  std::string line;
  std::getline(table, line); // the column heads
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues;
    fields >> slot >> local >> remote >> state >> queues;
    const int remotePort = std::stoi(remote.substr(remote.find(':') + 1), nullptr, 16);
    const unsigned long received = std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16);
    if (std::find(ports.begin(), ports.end(), remotePort) != ports.end() && state == "01" &&
        received == 0)
      return true;
  }
  return false;
}

class BriskoDlgFetchTest : public testing::Test {
protected:
  void SetUp() override {
    m_dir = brisko::test::FreshTestDirectory("brisko_dlg_fetch_test");
    // The expected texts below are UTF-8: the program's literals must come out so.
    brisko::platform::SetACPForTest(CP_UTF8);
    theApp.m_pMainWnd = nullptr;
    m_environment.emplace(brisko::test::ScopedLookupEnvironment::EmptyConfigHome());
    m_environment->AskOnlyCddb();
    // The drive's watch looks only where a test asks it to.
    brisko::platform::SetDiscWatchIntervalForTest(24 * 60 * 60 * 1000);
    m_clock.SetOnSleep([this](std::uint64_t) {
      for (int i = 0; i < 10000 && AwaitingServer(m_ports); ++i) usleep(1000);
    });
  }
  void TearDown() override {
    brisko::platform::SetDiscWatchIntervalForTest(0);
    m_environment.reset();
    unsetenv("BRISKO_DRIVES");
    brisko::platform::SetACPForTest(0);
    fs::remove_all(m_dir);
  }

  // A database directory holding `entries` (category misc), made afresh.
  fs::path Database(const std::string& name,
                    const std::vector<std::pair<std::string, std::string>>& entries) {
    const fs::path db = m_dir / name;
    fs::remove_all(db);
    fs::create_directories(db / "misc");
    for (const auto& [discId, text] : entries) std::ofstream(db / "misc" / discId) << text;
    return db;
  }

  // The first and the second attempt go to these loopback ports.
  void PointAt(int firstPort, int secondPort) {
    m_ports = {firstPort, secondPort};
    m_environment->Set("BRISKO_SERVERS", "127.0.0.1:" + std::to_string(firstPort) +
                                             ", 127.0.0.1:" + std::to_string(secondPort));
  }

  // `text` with "%1" and "%2" replaced by the names of the first and the
  // second server, as PointAt named them.
  std::string Named(std::string text) const {
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
      const std::string mark = "%" + std::to_string(i + 1);
      const std::string name = "127.0.0.1:" + std::to_string(m_ports[i]);
      for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
        text.replace(at, mark.size(), name);
    }
    return text;
  }

  fs::path PutDisc(const std::string& toc) {
    const fs::path path = m_dir / "d.toc";
    std::ofstream(path, std::ios::trunc) << toc;
    return path;
  }

  std::string Request(const std::string& command, CBriskoDlg& dlg) {
    return "GET /~cddb/cddb.cgi?cmd=" + command + "&" + dlg.m_client.HelloParameters() +
           " HTTP/1.0";
  }

  // Clicks "取得" in a dialog on drive D:, waits for the lookup's end and
  // returns the result text, after checking that the edit box shows the same.
  std::string Fetch(CBriskoDlg& dlg, const std::function<void()>& afterFetch = {}) {
    std::string result;
    RunModal(dlg, [&] {
      // As the user sees the window: with its disc ID.
      brisko::test::WaitForDiscId(dlg);
      auto* fetch = qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK)->Widget());
      QTest::mouseClick(fetch, Qt::LeftButton);
      WaitForLookup(dlg);
      result = dlg.m_resultText;
      auto* box = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_RESULT)->Widget());
      EXPECT_EQ(box->toPlainText().toStdString(),
                QString::fromStdString(result).replace("\r\n", "\n").toStdString());
      if (afterFetch) afterFetch();
      dlg.EndDialog(IDCANCEL);
    });
    return result;
  }

  fs::path m_dir;
  std::optional<brisko::test::ScopedLookupEnvironment> m_environment;
  std::vector<int> m_ports;
  brisko::platform::VirtualTickClock m_clock;
  brisko::platform::ScopedTickClock m_useClock{m_clock};
};

TEST_F(BriskoDlgFetchTest, ResultTextFollowsTheEntry) {
  struct TestCase {
    const char* name;
    std::string entry;
    std::string expected;
  };
  std::string ninety = Head("A", "B", "1分0秒");
  std::string hundred = ninety;
  for (int i = 1; i <= 100; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "%02d Song %d\r\n", i, i);
    hundred += line;
    if (i == 9) ninety = hundred;
  }
  const TestCase cases[] = {
      {"the worked example",
       Entry("1a033903", "The Band / Blue Sky", 3822, {"Morning", "Evening"}),
       Head("Blue Sky", "The Band", "63分42秒") + "01 Morning\r\n02 Evening\r\n"},
      {"no track titles", Entry("1a033903", "The Band / Blue Sky", 3822, {}),
       Head("Blue Sky", "The Band", "63分42秒")},
      {"59 seconds", Entry("1a033903", "X / Y", 59, {"a"}), Head("Y", "X", "0分59秒") + "01 a\r\n"},
      {"60 seconds", Entry("1a033903", "X / Y", 60, {"a"}), Head("Y", "X", "1分0秒") + "01 a\r\n"},
      {"9 titles", Entry("1a033903", "B / A", 60, Numbered(9)), ninety},
      {"10 titles", Entry("1a033903", "B / A", 60, Numbered(10)),
       ninety + "10 Song 10\r\n"},
      {"100 titles", Entry("1a033903", "B / A", 60, Numbered(100)), hundred},
      {"an empty title", Entry("1a033903", "B / A", 60, {"one", "", "three"}),
       Head("A", "B", "1分0秒") + "01 one\r\n02 \r\n03 three\r\n"},
      {"no artist", Entry("1a033903", "Only Title", 60, {"x"}),
       Head("Only Title", "", "1分0秒") + "01 x\r\n"},
      // Shown safely; the terminal controls never reach the box.
      {"controls in the titles",
       Entry("1a033903", "The\x1b[2JBand / Blue\x07Sky\xe2\x80\xae", 60, {"a\x1b]0;x\x07" "b"}),
       Head("Blue Sky ", "The [2JBand", "1分0秒") + "01 a ]0;x b\r\n"},
  };
  // Known answers for the number widths, lest the loop above hide a fault.
  ASSERT_TRUE(ninety.ends_with("\r\n08 Song 8\r\n09 Song 9\r\n"));
  ASSERT_TRUE(hundred.ends_with("\r\n99 Song 99\r\n100 Song 100\r\n"));

  setenv("BRISKO_DRIVES", ("D=" + PutDisc(kSampleToc).string()).c_str(), 1);
  const fs::path db = Database("db", {});
  LocalCddbServer first(kSourceDir, db);
  LocalCddbServer second(kSourceDir, Database("empty", {}));
  ASSERT_NE(first.port(), 0);
  PointAt(first.port(), second.port());
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    Database("db", {{"1a033903", c.entry}});
    CBriskoDlg dlg;
    EXPECT_EQ(Fetch(dlg), c.expected);
    EXPECT_EQ(first.TakeRequests(),
              (std::vector<std::string>{Request("stat", dlg), Request(kSampleQuery, dlg),
                                        Request("cddb+read+misc+1a033903", dlg)}));
    EXPECT_EQ(second.TakeRequests(), std::vector<std::string>{});
  }
}

TEST_F(BriskoDlgFetchTest, AFailureAtAnyStepMovesOnToTheSecondServer) {
  struct TestCase {
    const char* name;
    std::vector<std::string> firstOptions; // empty with firstUp false: nothing listens
    bool firstUp;
    bool secondUp;
    bool drive;
    std::string expected; // a failure text with %1 and %2 for the servers' names
    std::vector<std::string> firstRequests;  // commands, in order
    std::vector<std::string> secondRequests;
  };
  const std::string second = Head("From Second", "Two", "1分0秒") + "01 b\r\n";
  const std::vector<std::string> all = {"stat", kSampleQuery, "cddb+read+misc+1a033903"};
  const TestCase cases[] = {
      {"first fails its status", {"--fail", "stat=500"}, true, true, true, second, {"stat"}, all},
      {"first closes on its status", {"--fail", "stat=close"}, true, true, true, second, {"stat"},
       all},
      {"first closes on the read", {"--fail", "read=close"}, true, true, true, second, all, all},
      {"first unreachable", {}, false, true, true, second, {}, all},
      {"first refuses the client", {"--refuse-client"}, true, true, true, second, {"stat"}, all},
      {"both unreachable", {}, false, false, true,
       FailureText(std::string("%1") + kUnreachable + "\r\n%2" + kUnreachable), {}, {}},
      {"no drive", {}, true, true, false,
       FailureText(std::string("%1") + kNoDisc + "\r\n%2" + kNoDisc), {"stat"}, {"stat"}},
      {"the first refuses the client, the second is unreachable", {"--refuse-client"}, true, false,
       true,
       FailureText("%1：500 Unknown developer email\r\n%2" + std::string(kUnreachable) + "\r\n" +
                   kRegisterHint),
       {"stat"}, {}},
  };
  const fs::path firstDb =
      Database("first", {{"1a033903", Entry("1a033903", "One / From First", 60, {"a"})}});
  const fs::path secondDb =
      Database("second", {{"1a033903", Entry("1a033903", "Two / From Second", 60, {"b"})}});
  const std::string disc = PutDisc(kSampleToc).string();
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("BRISKO_DRIVES", c.drive ? ("D=" + disc).c_str() : "", 1);
    std::optional<LocalCddbServer> first, secondServer;
    if (c.firstUp) first.emplace(kSourceDir, firstDb, c.firstOptions);
    if (c.secondUp) secondServer.emplace(kSourceDir, secondDb);
    PointAt(first ? first->port() : ScriptedPeer::UnusedPort(),
            secondServer ? secondServer->port() : ScriptedPeer::UnusedPort());
    CBriskoDlg dlg;
    EXPECT_EQ(Fetch(dlg), Named(c.expected));
    auto requests = [&](const std::vector<std::string>& commands) {
      std::vector<std::string> lines;
      for (const std::string& command : commands) lines.push_back(Request(command, dlg));
      return lines;
    };
    if (first) {
      EXPECT_EQ(first->TakeRequests(), requests(c.firstRequests));
    }
    if (secondServer) {
      EXPECT_EQ(secondServer->TakeRequests(), requests(c.secondRequests));
    }
  }
}

TEST_F(BriskoDlgFetchTest, ADriveTheUserMayNotOpenSaysSoAndNoServerIsAsked) {
  // A real drive whose device node refuses the user (not in the group
  // cdrom): every open fails with EACCES, or with EPERM where a security
  // module refuses it.
  for (const int refusal : {EACCES, EPERM}) {
    SCOPED_TRACE(refusal);
    brisko::test::FakeCdromDrive drive;
    drive.tracks = {{150}, {19157}, {40795}};
    drive.leadOut = 62036;
    drive.openErrno = refusal;
    brisko::platform::ScopedCdromSystem seam{drive};
    using brisko::platform::DriveKind;
    brisko::platform::ScopedDriveMap map{
        brisko::platform::DriveMap{{{'D', "/dev/sr0", DriveKind::CdromDevice}}, {}}};
    LocalCddbServer server(kSourceDir,
                           Database("db", {{"1a033903", Entry("1a033903", "A / B", 60, {"a"})}}));
    ASSERT_NE(server.port(), 0);
    PointAt(server.port(), ScriptedPeer::UnusedPort());
    CBriskoDlg dlg;
    std::string label;
    // The label has room for a disc ID only: it says "No Disc", as for an
    // empty drive; the lookup says why.
    EXPECT_EQ(Fetch(dlg,
                    [&] {
                      label = qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_DISCID)->Widget())
                                  ->text()
                                  .toStdString();
                    }),
              FailureText("ドライブを開けません（アクセス権がありません）"));
    EXPECT_EQ(label, "No Disc");
    EXPECT_EQ(server.TakeRequests(), std::vector<std::string>{});
    EXPECT_GT(drive.opens, 0);
    EXPECT_EQ(drive.OpenDescriptors(), 0);
  }
}

TEST_F(BriskoDlgFetchTest, ADiscChangedDuringTheLookupEndsItWithTheReason) {
  // The first server finds nothing; meanwhile the disc in D: is changed. The
  // second server's attempt reads the drive again before its query, finds
  // another disc than the lookup's and asks nothing: neither disc's titles
  // may be shown for the other, and no later source is asked.
  const fs::path disc = PutDisc(kSampleToc);
  setenv("BRISKO_DRIVES", ("D=" + disc.string()).c_str(), 1);
  ScriptedFirstServer first([&] { PutDisc(kOtherToc); });
  LocalCddbServer second(
      kSourceDir,
      Database("second", {{"04018e02", Entry("04018e02", "Other / Changed Disc", 400, {"x", "y"})},
                          {"1a033903", Entry("1a033903", "Wrong / Old Disc", 60, {"z"})}}));
  ASSERT_NE(first.port(), 0);
  PointAt(first.port(), second.port());
  CBriskoDlg dlg;
  EXPECT_EQ(Fetch(dlg,
                  [&] {
                    EXPECT_EQ(dlg.m_discId, 0x1a033903u);
                    auto* label = qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_DISCID)->Widget());
                    EXPECT_EQ(label->text().toStdString(), "1a033903");
                  }),
            Named(FailureText(std::string("%1") + kNoEntry + "\r\n%2" + kDiscChanged)));
  EXPECT_EQ(first.Requests(),
            (std::vector<std::string>{Request("stat", dlg), Request(kSampleQuery, dlg)}));
  EXPECT_EQ(second.TakeRequests(), (std::vector<std::string>{Request("stat", dlg)}));
}

// A server sends each entry in the bytes it was stored in; the result box
// shows its characters, under every locale (this runs under each test
// locale) and whatever the code page says. The titles are real ones,
// converted with iconv.
TEST_F(BriskoDlgFetchTest, TitlesInEachEncodingShowAsTheirCharacters) {
  setenv("BRISKO_DRIVES", ("D=" + PutDisc(kSampleToc).string()).c_str(), 1);
  const int nobody = ScriptedPeer::UnusedPort();
  struct TestCase {
    const char* name;
    std::string dtitle; // bytes
    std::string track;  // bytes
    std::string expected;
  };
  const TestCase cases[] = {
      {"Shift_JIS", "\x82\xA0\x82\xA2\x82\xDC\x82\xA2\x82\xDD\x82\xE2 / "
                    "\x96\xE9\x96\xBE\x82\xAF\x82\xCC\x92\xE2\x97\xAF\x8F\x8A",
       "\x95\x5C\x8E\xA6\x83\x5C\x83\x69\x83\x5E",
       Head("夜明けの停留所", "あいまいみや", "63分42秒") + "01 表示ソナタ\r\n"},
      {"EUC-JP", "\xA4\xA2\xA4\xA4\xA4\xDE\xA4\xA4\xA4\xDF\xA4\xE4 / "
                 "\xCC\xEB\xCC\xC0\xA4\xB1\xA4\xCE\xC4\xE4\xCE\xB1\xBD\xEA",
       "\xC9\xBD\xBC\xA8", Head("夜明けの停留所", "あいまいみや", "63分42秒") + "01 表示\r\n"},
      {"Windows-1252", "\xC9" "dith Piaf / \xC9T\xC9 \xC0 PARIS", "\xC0 bient\xF4t, \xDC" "ber",
       Head("ÉTÉ À PARIS", "Édith Piaf", "63分42秒") + "01 À bientôt, Über\r\n"},
      {"UTF-8", "あいまいみや / 夜明けの停留所", "Ça va ☕",
       Head("夜明けの停留所", "あいまいみや", "63分42秒") + "01 Ça va ☕\r\n"},
  };
  for (const UINT codePage : {0u, CP_SHIFT_JIS}) {
    brisko::platform::SetACPForTest(codePage);
    for (const TestCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", code page " << codePage);
      LocalCddbServer first(kSourceDir,
                            Database("db", {{"1a033903", Entry("1a033903", c.dtitle, 3822, {c.track})}}));
      PointAt(first.port(), nobody);
      CBriskoDlg dlg;
      std::string result;
      RunModal(dlg, [&] {
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK)->Widget()), Qt::LeftButton);
        WaitForLookup(dlg);
        result = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_RESULT)->Widget())
                     ->toPlainText()
                     .toStdString();
        dlg.EndDialog(IDCANCEL);
      });
      std::string expected = c.expected;
      for (std::size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.replace(at, 2, "\n");
      EXPECT_EQ(result, expected);
    }
  }
  // The failure's own texts are UTF-8 too.
  PointAt(nobody, nobody);
  CBriskoDlg dlg;
  RunModal(dlg, [&] {
    QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK)->Widget()), Qt::LeftButton);
    WaitForLookup(dlg);
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(dlg.m_resultText, Named("情報を取得できませんでした\r\n%1：接続を拒否されたか、届きませんでした"
                                    "\r\n%2：接続を拒否されたか、届きませんでした"));
}

TEST_F(BriskoDlgFetchTest, TheDialogStaysUsableWhileAServerHoldsItsAnswer) {
  // The first server holds its answer to the query until the test has
  // looked at the dialog; then it finds nothing and the second supplies
  // the entry.
  setenv("BRISKO_DRIVES", ("D=" + PutDisc(kSampleToc).string()).c_str(), 1);
  Gate gate;
  ScriptedFirstServer first([&] { gate.Wait(); });
  LocalCddbServer second(
      kSourceDir, Database("second", {{"1a033903", Entry("1a033903", "Two / From Second", 60, {"b"})}}));
  ASSERT_NE(first.port(), 0);
  PointAt(first.port(), second.port());
  CBriskoDlg dlg;
  theApp.m_pMainWnd = &dlg;
  RunModal(dlg, [&] {
    QWidget* window = dlg.m_hWnd->Widget();
    auto* box = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_RESULT)->Widget());
    auto* drives = qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_DRIVES)->Widget());
    QWidget* fetch = dlg.GetDlgItem(IDOK)->Widget();
    QWidget* refresh = dlg.GetDlgItem(IDC_REFRESH)->Widget();
    QWidget* close = dlg.GetDlgItem(IDCANCEL)->Widget();
    drives->setFocus();
    QTest::keyClick(drives->lineEdit(), Qt::Key_Return);
    HandleEventsUntil([&] { return gate.Reached(); });
    // The box names the server being asked, once the lookup's message about
    // it has come.
    const std::string progress = std::string(kProgress) + "（127.0.0.1:" + std::to_string(first.port()) + "）";
    HandleEventsUntil([&] { return box->toPlainText().toStdString() == progress; });

    EXPECT_TRUE(dlg.IsLookingUp());
    EXPECT_EQ(box->toPlainText().toStdString(), progress);
    EXPECT_FALSE(fetch->isEnabled());
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_FALSE(drives->isEnabled());
    EXPECT_TRUE(close->isEnabled());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(window->focusWidget(), box) << "the disabled drive list gave the focus to the result box";

    // Enter in the result box breaks a line; Enter that reaches the dialog
    // finds its default button disabled; an IDOK that comes anyway finds
    // the lookup running. None starts another.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->toPlainText().toStdString(), "\n" + progress);
    QTest::keyClick(window, Qt::Key_Return);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(box->toPlainText().toStdString(), "\n" + progress);

    // The window paints, and the About box opens from the system menu.
    window->repaint();
    bool aboutShown = false;
    OnNextModal([&](QDialog* about) {
      aboutShown = true;
      QTest::mouseClick(about->findChild<QPushButton*>(), Qt::LeftButton);
    });
    dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    EXPECT_TRUE(aboutShown);
    EXPECT_TRUE(dlg.IsLookingUp());

    gate.Open();
    WaitForLookup(dlg);
    EXPECT_EQ(dlg.m_resultText, Head("From Second", "Two", "1分0秒") + "01 b\r\n");
    EXPECT_EQ(box->toPlainText(), QString::fromStdString(dlg.m_resultText).replace("\r\n", "\n"));
    // The controls are back as they were; the focus stays in the result
    // box, where the answer can be copied at once.
    EXPECT_TRUE(fetch->isEnabled());
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_TRUE(drives->isEnabled());
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(IDC_RESULT));
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(first.Requests(),
            (std::vector<std::string>{Request("stat", dlg), Request(kSampleQuery, dlg)}));
  EXPECT_EQ(second.TakeRequests(),
            (std::vector<std::string>{Request("stat", dlg), Request(kSampleQuery, dlg),
                                      Request("cddb+read+misc+1a033903", dlg)}));
}

TEST_F(BriskoDlgFetchTest, ClosingDuringALookupAbandonsItAndLeavesNoSocket) {
  // The first server drops its packets (the connect waits), or holds its
  // answer to the query (the read waits). Each way of closing ends the
  // dialog at once; the second server is never asked.
  setenv("BRISKO_DRIVES", ("D=" + PutDisc(kSampleToc).string()).c_str(), 1);
  LocalCddbServer second(kSourceDir, Database("second", {}));
  SaturatedListener silent;
  struct TestCase {
    const char* name;
    bool connectPending;
    std::function<void(CBriskoDlg&)> close;
  };
  const TestCase cases[] = {
      {"Escape while connecting", true,
       [](CBriskoDlg& dlg) { QTest::keyClick(dlg.m_hWnd->Widget(), Qt::Key_Escape); }},
      {"the close box while connecting", true, [](CBriskoDlg& dlg) { dlg.m_hWnd->Widget()->close(); }},
      {"閉じる while connecting", true,
       [](CBriskoDlg& dlg) {
         QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDCANCEL)->Widget()),
                           Qt::LeftButton);
       }},
      {"Escape while reading", false,
       [](CBriskoDlg& dlg) { QTest::keyClick(dlg.m_hWnd->Widget(), Qt::Key_Escape); }},
  };
  {
    // Whatever the dialog opens once for good is open before counting.
    CBriskoDlg warmUp;
    RunModal(warmUp, [&] { warmUp.EndDialog(IDCANCEL); });
  }
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = OpenSocketCount();
    {
      Gate gate;
      std::optional<ScriptedFirstServer> holding;
      if (!c.connectPending) holding.emplace([&] { gate.Wait(); });
      PointAt(c.connectPending ? silent.Port() : holding->port(), second.port());
      // The silent listener's own fillers are connections to its port that
      // never get an answer: the clock's sleep must not wait for them.
      if (c.connectPending) m_ports = {second.port()};
      CBriskoDlg dlg;
      const INT_PTR result = RunModal(dlg, [&] {
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK)->Widget()),
                          Qt::LeftButton);
        HandleEventsUntil([&] { return c.connectPending ? silent.ConnectPending() : gate.Reached(); });
        c.close(dlg);
      });
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_FALSE(dlg.IsLookingUp());
      EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer ends with the window";
      gate.Open();
    }
    EXPECT_EQ(OpenSocketCount(), before);
    EXPECT_EQ(second.TakeRequests(), std::vector<std::string>{});
  }
}

TEST_F(BriskoDlgFetchTest, ADiscChangedDuringALookupShowsWhenTheLookupEnds) {
  // The drive's watch sees the new disc while the first server holds its
  // answer; the label keeps the old ID until the lookup has ended.
  brisko::platform::SetDiscWatchIntervalForTest(5);
  setenv("BRISKO_DRIVES", ("D=" + PutDisc(kSampleToc).string()).c_str(), 1);
  Gate gate;
  ScriptedFirstServer first([&] { gate.Wait(); });
  ASSERT_NE(first.port(), 0);
  PointAt(first.port(), ScriptedPeer::UnusedPort());
  CBriskoDlg dlg;
  RunModal(dlg, [&] {
    brisko::test::WaitForDiscId(dlg);
    auto* label = qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_DISCID)->Widget());
    EXPECT_EQ(label->text().toStdString(), "1a033903");
    QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK)->Widget()), Qt::LeftButton);
    HandleEventsUntil([&] { return gate.Reached(); });
    PutDisc(kOtherToc);
    HandleEventsUntil([&] { return dlg.IsDiscChangePending() != FALSE; });
    EXPECT_EQ(label->text().toStdString(), "1a033903");
    EXPECT_EQ(dlg.m_discId, 0x1a033903u);

    gate.Open();
    WaitForLookup(dlg);
    EXPECT_EQ(dlg.m_resultText, Named(FailureText(std::string("%1") + kNoEntry + "\r\n%2" +
                                                  kUnreachable)));
    brisko::test::WaitForDiscId(dlg);
    EXPECT_EQ(label->text().toStdString(), "04018e02");
    EXPECT_EQ(dlg.m_discId, 0x04018e02u);
    EXPECT_FALSE(dlg.IsDiscChangePending());
    dlg.EndDialog(IDCANCEL);
  });
}

} // namespace
