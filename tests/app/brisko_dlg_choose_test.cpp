//===- tests/app/brisko_dlg_choose_test.cpp - Choosing among several matches in the dialog ===//
//
// The real dialog on Qt's offscreen platform with the sample disc in a
// virtual drive: a local CDDB server that answers 211 (the disc filed in
// two categories) and the local MusicBrainz service serving a disc held by
// two releases. "候補の選択" opens from the lookup's thread; the tests drive
// it with the keys a user presses (Enter, Down and Enter, Escape) and close
// the main window while it is open. Then the cache: Shift+取得 and the
// window menu's 再取得 ask past the kept entry and replace it.
//
//===----------------------------------------------------------------------===//
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/brisko_app.h"
#include "app/dialogs/brisko_dlg.h"
#include "lookup/choice_text.h"
#include "platform/mci/disc_watch.h"
#include "platform/system/virtual_tick_clock.h"
#include "tests/afx/modal_script.h"
#include "tests/lookup/local_cddb_server.h"
#include "tests/lookup/lookup_environment.h"
#include "tests/app/dialog_waits.h"
#include "tests/musicbrainz/local_musicbrainz_server.h"
#include "tests/support/test_directory.h"
#include "tests/support/wait_until.h"

namespace {

namespace fs = std::filesystem;
using brisko::test::LocalCddbServer;
using brisko::test::LocalMusicBrainzServer;
using brisko::test::RunModal;
using brisko::test::WaitForLookup;

const fs::path kSourceDir = BRISKO_SOURCE_DIR;
constexpr const char* kSampleToc = "1 3 62036 150 19157 40795\n";
constexpr const char* kSampleQuery = "cddb+query+1a033903+3+150+19157+40795+825";
constexpr const char* kSampleMusicBrainzId = "_QP7WfNBD95JYTkFYuJqI4Vf5f0-";

std::string Entry(const std::string& dtitle) {
  return "# xmcd\n#\n# Track frame offsets:\n#\t150\n#\t19157\n#\t40795\n#\n"
         "# Disc length: 827 seconds\n#\n# Revision: 1\n# Submitted via: handmade 1.0\n#\n"
         "DISCID=1a033903\nDTITLE=" +
         dtitle + "\nTTITLE0=One\nTTITLE1=Two\nTTITLE2=Three\nEXTD=\nPLAYORDER=\n";
}

// The first line of a result text: the album title.
std::string TitleLine(const std::string& title) {
  return "アルバムタイトル：" + title + "\r\n";
}

// Once "候補の選択" is open and active (it opens from a message the
// lookup's thread posts, inside whatever the test waits in), runs `script`
// on it; the chooser's own modal loop runs the timer.
class ChooserScript {
public:
  explicit ChooserScript(std::function<void(QDialog*)> script) : m_script(std::move(script)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || dialog->windowTitle() != QString::fromUtf8(u8"候補の選択")) return;
      m_timer.stop();
      if (!brisko::test::Activate(dialog)) ADD_FAILURE() << "the chooser did not become active";
      m_lines.clear();
      if (auto* list = dialog->findChild<QListWidget*>())
        for (int i = 0; i < list->count(); ++i) m_lines.push_back(list->item(i)->text().toStdString());
      m_ran = true;
      m_script(dialog);
    });
    m_timer.start(10);
  }

  bool Ran() const { return m_ran; }
  // The chooser's lines as it showed them (UTF-8, as Qt holds them).
  const std::vector<std::string>& Lines() const { return m_lines; }

private:
  std::function<void(QDialog*)> m_script;
  QTimer m_timer;
  bool m_ran = false;
  std::vector<std::string> m_lines;
};

void PressInList(QDialog* chooser, const std::vector<Qt::Key>& keys) {
  auto* list = chooser->findChild<QListWidget*>();
  ASSERT_NE(list, nullptr);
  for (const Qt::Key key : keys) QTest::keyClick(list, key);
}

class BriskoDlgChooseTest : public testing::Test {
protected:
  void SetUp() override {
    m_dir = brisko::test::FreshTestDirectory("brisko_dlg_choose_test");
    theApp.m_pMainWnd = nullptr;
    m_environment.emplace(brisko::test::ScopedLookupEnvironment::EmptyConfigHome());
    m_environment->AskOnlyCddb();
    brisko::platform::SetDiscWatchIntervalForTest(24 * 60 * 60 * 1000);
    const fs::path toc = m_dir / "d.toc";
    std::ofstream(toc) << kSampleToc;
    m_environment->Set("BRISKO_DRIVES", "D=" + toc.string());
  }
  void TearDown() override {
    brisko::platform::SetDiscWatchIntervalForTest(0);
    m_environment.reset();
    fs::remove_all(m_dir);
  }

  // A database `name` holding the sample disc in each of `categories`, its
  // title the category's name.
  fs::path Database(const std::vector<std::string>& categories, const std::string& name = "db") {
    const fs::path db = m_dir / name;
    fs::remove_all(db);
    for (const std::string& category : categories) {
      fs::create_directories(db / category);
      std::ofstream(db / category / "1a033903") << Entry("Band / " + category + " album");
    }
    return db;
  }

  std::string Request(const std::string& command, CBriskoDlg& dlg) {
    return "GET /~cddb/cddb.cgi?cmd=" + command + "&" + dlg.m_client.HelloParameters() +
           " HTTP/1.0";
  }

  // Clicks 取得 (with `modifiers`) in `dlg`, waits for the lookup's end and
  // returns the result text.
  std::string Fetch(CBriskoDlg& dlg, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    std::string result;
    RunModal(dlg, [&] {
      QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK)->Widget()), Qt::LeftButton,
                        modifiers);
      WaitForLookup(dlg);
      result = dlg.m_resultText;
      dlg.EndDialog(IDCANCEL);
    });
    return result;
  }

  fs::path m_dir;
  std::optional<brisko::test::ScopedLookupEnvironment> m_environment;
};

TEST_F(BriskoDlgChooseTest, A211ListIsChosenFromAndOnlyTheChosenEntryIsRead) {
  LocalCddbServer first(kSourceDir, Database({"misc", "rock"}));
  LocalCddbServer second(kSourceDir, Database({"misc"}, "second"));
  ASSERT_NE(first.port(), 0);
  ASSERT_NE(second.port(), 0);
  const std::string name = "127.0.0.1:" + std::to_string(first.port());
  m_environment->Set("BRISKO_SERVERS",
                     name + ", 127.0.0.1:" + std::to_string(second.port()));
  struct TestCase {
    const char* name;
    std::vector<Qt::Key> keys;
    const char* category; // read; nullptr: none chosen
  };
  const TestCase cases[] = {
      {"Enter takes the first", {Qt::Key_Return}, "misc"},
      {"Down and Enter take the second", {Qt::Key_Down, Qt::Key_Return}, "rock"},
      {"Escape takes none", {Qt::Key_Escape}, nullptr},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CBriskoDlg dlg;
    ChooserScript chooser([&](QDialog* dialog) { PressInList(dialog, c.keys); });
    const std::string result = Fetch(dlg);
    ASSERT_TRUE(chooser.Ran()) << result;
    EXPECT_EQ(chooser.Lines(),
              (std::vector<std::string>{"misc 1a033903 Band / misc album",
                                        "rock 1a033903 Band / rock album"}));
    std::vector<std::string> requests = {Request("stat", dlg), Request(kSampleQuery, dlg)};
    if (c.category != nullptr) {
      EXPECT_TRUE(result.starts_with(TitleLine(std::string(c.category) + " album"))) << result;
      requests.push_back(Request(std::string("cddb+read+") + c.category + "+1a033903", dlg));
    } else {
      EXPECT_EQ(result, NoChoiceText());
    }
    EXPECT_EQ(first.TakeRequests(), requests);
    // Chosen or not, the lookup ends with the first server's list.
    EXPECT_EQ(second.TakeRequests(), std::vector<std::string>{});
  }
}

TEST_F(BriskoDlgChooseTest, SeveralReleasesAreChosenFrom) {
  const fs::path fixtures = m_dir / "fixtures";
  fs::create_directories(fixtures);
  fs::copy_file(kSourceDir / "tests/musicbrainz/fixtures/exact_two_releases.json",
                fixtures / (std::string(kSampleMusicBrainzId) + ".json"));
  LocalMusicBrainzServer service(kSourceDir, fixtures);
  ASSERT_NE(service.port(), 0);
  m_environment->Set("BRISKO_SOURCES", "musicbrainz");
  m_environment->Set("BRISKO_MUSICBRAINZ", service.url());
  m_environment->Set("SSL_CERT_FILE", service.caFile());
  struct TestCase {
    const char* name;
    std::vector<Qt::Key> keys;
    const char* title; // nullptr: none chosen
  };
  const TestCase cases[] = {
      {"Enter takes the first", {Qt::Key_Return}, "Harbour Lights"},
      {"Down and Enter take the second", {Qt::Key_Down, Qt::Key_Return},
       "Harbour Lights (2021 Remaster)"},
      {"Escape takes none", {Qt::Key_Escape}, nullptr},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CBriskoDlg dlg;
    ChooserScript chooser([&](QDialog* dialog) { PressInList(dialog, c.keys); });
    const std::string result = Fetch(dlg);
    ASSERT_TRUE(chooser.Ran());
    EXPECT_EQ(chooser.Lines(),
              (std::vector<std::string>{
                  "Harbour Lights / The Brisko Ensemble (2019, GB, 5012345678900, CD)",
                  "Harbour Lights (2021 Remaster) / The Brisko Ensemble (2021, GB, 5012345678900, CD)"}));
    if (c.title != nullptr)
      EXPECT_TRUE(result.starts_with(TitleLine(c.title))) << result;
    else
      EXPECT_EQ(result, NoChoiceText());
  }
}

TEST_F(BriskoDlgChooseTest, ClosingTheWindowWhileTheChooserIsOpenEndsBoth) {
  LocalCddbServer first(kSourceDir, Database({"misc", "rock"}));
  LocalCddbServer second(kSourceDir, Database({"misc"}, "second"));
  ASSERT_NE(first.port(), 0);
  m_environment->Set("BRISKO_SERVERS", "127.0.0.1:" + std::to_string(first.port()) +
                                           ", 127.0.0.1:" + std::to_string(second.port()));
  struct TestCase {
    const char* name;
    std::function<void(CBriskoDlg&)> close;
  };
  const TestCase cases[] = {
      {"the close box", [](CBriskoDlg& dlg) { dlg.m_hWnd->Widget()->close(); }},
      {"閉じる", [](CBriskoDlg& dlg) {
         QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDCANCEL)->Widget()),
                           Qt::LeftButton);
       }},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      CBriskoDlg dlg;
      QPointer<QDialog> open;
      ChooserScript chooser([&](QDialog* dialog) {
        open = dialog;
        c.close(dlg);
      });
      const INT_PTR result = RunModal(dlg, [&] {
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK)->Widget()),
                          Qt::LeftButton);
        brisko::test::WaitUntil([&] { return chooser.Ran() && (open.isNull() || !open->isVisible()); },
                                [] { QTest::qWait(5); }, "the chooser to close");
      });
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_FALSE(dlg.IsLookingUp());
    } // the dialog object goes: its lookup's thread is joined, not left waiting
    EXPECT_EQ(second.TakeRequests(), std::vector<std::string>{});
    const std::vector<std::string> asked = first.TakeRequests();
    EXPECT_EQ(asked.size(), 2u) << "status and query, no read";
  }
}

TEST_F(BriskoDlgChooseTest, ShiftFetchAndTheMenusRefetchAskPastTheKeptEntryAndReplaceIt) {
  // The cache of entries in a folder of the test's own.
  m_environment->Set("XDG_CACHE_HOME", (m_dir / "cache").string());
  m_environment->Set("HOME", m_dir.string());
  LocalCddbServer server(kSourceDir, Database({"misc"}));
  ASSERT_NE(server.port(), 0);
  m_environment->Set("BRISKO_SERVERS", "127.0.0.1:" + std::to_string(server.port()));
  {
    CBriskoDlg dlg;
    EXPECT_TRUE(Fetch(dlg).starts_with(TitleLine("misc album")));
  }
  EXPECT_EQ(server.TakeRequests().size(), 3u);
  // The server's entry changes; a plain 取得 still shows the kept one.
  std::ofstream(m_dir / "db" / "misc" / "1a033903", std::ios::trunc) << Entry("Band / new album");
  {
    CBriskoDlg dlg;
    EXPECT_TRUE(Fetch(dlg).starts_with(TitleLine("misc album")));
  }
  EXPECT_EQ(server.TakeRequests().size(), 0u);
  {
    CBriskoDlg dlg;
    EXPECT_TRUE(Fetch(dlg, Qt::ShiftModifier).starts_with(TitleLine("new album")));
  }
  EXPECT_EQ(server.TakeRequests().size(), 3u);
  std::ofstream(m_dir / "db" / "misc" / "1a033903", std::ios::trunc) << Entry("Band / newer album");
  {
    CBriskoDlg dlg;
    // Kept in place of the old: a plain 取得 shows it.
    EXPECT_TRUE(Fetch(dlg).starts_with(TitleLine("new album")));
  }
  EXPECT_EQ(server.TakeRequests().size(), 0u);
  {
    // The window menu's item, and Shift+Enter.
    CBriskoDlg dlg;
    std::string viaMenu;
    std::string viaEnter;
    RunModal(dlg, [&] {
      QAction* refetch = nullptr;
      for (QAction* action : brisko::test::DialogOf(dlg)->SystemMenu()->actions())
        if (action->data().toUInt() == static_cast<UINT>(IDM_REFETCH)) refetch = action;
      ASSERT_NE(refetch, nullptr);
      EXPECT_EQ(refetch->text(), QString::fromUtf8(u8"再取得（キャッシュを使わない）(&R)"));
      refetch->trigger();
      WaitForLookup(dlg);
      viaMenu = dlg.m_resultText;
      std::ofstream(m_dir / "db" / "misc" / "1a033903", std::ios::trunc)
          << Entry("Band / newest album");
      // In the drive list, where the dialog gives Enter to the default button.
      ::SetFocus(dlg.GetDlgItem(IDC_DRIVES));
      QTest::keyClick(dlg.GetDlgItem(IDC_DRIVES)->Widget(), Qt::Key_Return, Qt::ShiftModifier);
      WaitForLookup(dlg);
      viaEnter = dlg.m_resultText;
      dlg.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(viaMenu.starts_with(TitleLine("newer album"))) << viaMenu;
    EXPECT_TRUE(viaEnter.starts_with(TitleLine("newest album"))) << viaEnter;
  }
  EXPECT_EQ(server.TakeRequests().size(), 6u);
}

} // namespace
