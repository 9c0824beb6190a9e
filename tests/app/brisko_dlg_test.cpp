//===- tests/app/brisko_dlg_test.cpp - The main dialog and the About box --===//
//
// Real dialogs on Qt's offscreen platform, with virtual drives: BRISKO_DRIVES
// maps drive letters to table-of-contents files, which the tests rewrite to
// change the disc between reads.
//
//===----------------------------------------------------------------------===//
#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/dialogs/about_dlg.h"
#include "app/dialogs/brisko_app.h"
#include "app/dialogs/brisko_dlg.h"
#include "platform/mci/cdaudio_device_p.h"
#include "platform/mci/disc_watch.h"
#include "platform/system/code_page.h"
#include "tests/afx/modal_script.h"
#include "tests/app/dialog_waits.h"
#include "tests/app/held_drive.h"
#include "tests/lookup/lookup_environment.h"
#include "tests/support/test_directory.h"
#include "tests/support/wait_until.h"

namespace {

using brisko::test::DialogOf;
using brisko::test::HeldDrive;
using brisko::test::OnNextModal;
using brisko::test::WaitForDiscId;
using brisko::test::WaitForLookup;
using brisko::test::WaitUntil;
using brisko::test::RunModal;
namespace fs = std::filesystem;

// Known disc IDs of three tables of contents ("FIRST LAST LEADOUT OFFSETS...").
constexpr const char* kSampleToc = "1 3 62036 150 19157 40795\n";
constexpr const char* kSampleId = "1a033903";
constexpr const char* kTwoTrackToc = "1 2 30000 150 15000\n";
constexpr const char* kTwoTrackId = "04018e02";
constexpr const char* kOneTrackToc = "1 1 20000 150\n";
constexpr const char* kOneTrackId = "02010801";

class BriskoDlgTest : public testing::Test {
protected:
  static constexpr std::uint32_t kNeverMs = 24 * 60 * 60 * 1000;

  void SetUp() override {
    m_dir = brisko::test::FreshTestDirectory("brisko_dlg_test");
    theApp.m_pMainWnd = nullptr;
    // A lookup started here must stay on this machine: nothing listens on port 1.
    m_environment.emplace(brisko::test::ScopedLookupEnvironment::EmptyConfigHome());
    m_environment->AskOnlyCddb();
    m_environment->Set("BRISKO_SERVERS", "127.0.0.1:1, 127.0.0.1:1");
    // The drive's watch looks only where a test asks it to.
    brisko::platform::SetDiscWatchIntervalForTest(kNeverMs);
  }
  void TearDown() override {
    brisko::platform::SetDiscWatchIntervalForTest(0);
    m_environment.reset();
    unsetenv("BRISKO_DRIVES");
    brisko::platform::SetACPForTest(0);
    fs::remove_all(m_dir);
  }

  std::string Disc(const std::string& name, const std::string& toc) {
    const fs::path path = m_dir / name;
    std::ofstream(path, std::ios::trunc) << toc;
    return path.string();
  }
  void SetDrives(const std::string& drives) { setenv("BRISKO_DRIVES", drives.c_str(), 1); }

  static QString LabelText(const CBriskoDlg& dlg) {
    return qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_DISCID)->Widget())->text();
  }
  static QComboBox* DriveList(const CBriskoDlg& dlg) {
    return qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_DRIVES)->Widget());
  }
  static QPushButton* Button(const CDialog& dlg, int id) {
    return qobject_cast<QPushButton*>(dlg.GetDlgItem(id)->Widget());
  }

  fs::path m_dir;
  std::optional<brisko::test::ScopedLookupEnvironment> m_environment;
};

TEST_F(BriskoDlgTest, DriveListHoldsTheDrivesInOrderWithTheFirstSelectedAndItsDiscId) {
  SetDrives("D=" + Disc("d.toc", kSampleToc) + ";F=" + Disc("f.toc", kTwoTrackToc));
  CBriskoDlg dlg;
  RunModal(dlg, [&] {
    WaitForDiscId(dlg);
    QComboBox* drives = DriveList(dlg);
    ASSERT_EQ(drives->count(), 2);
    EXPECT_EQ(drives->itemText(0), "D:");
    EXPECT_EQ(drives->itemText(1), "F:");
    EXPECT_EQ(drives->currentIndex(), 0);
    EXPECT_EQ(dlg.m_drives, (std::vector<std::string>{"D:", "F:"}));
    EXPECT_EQ(LabelText(dlg), kSampleId);
    EXPECT_EQ(dlg.m_discId, 0x1a033903u);
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(BriskoDlgTest, LabelShowsNoDiscForAnEmptyDriveAndItsTemplateTextWithoutDrives) {
  struct TestCase {
    const char* name;
    bool emptyDrive;
    const char* label;
  };
  const TestCase cases[] = {{"empty drive", true, "No Disc"}, {"no drive", false, "IDC_DISCID"}};
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetDrives(c.emptyDrive ? "D=" + Disc("empty.toc", "") : std::string());
    CBriskoDlg dlg;
    RunModal(dlg, [&] {
      WaitForDiscId(dlg);
      EXPECT_EQ(LabelText(dlg), c.label);
      // Refreshing changes nothing here.
      QTest::mouseClick(Button(dlg, IDC_REFRESH), Qt::LeftButton);
      WaitForDiscId(dlg);
      EXPECT_EQ(LabelText(dlg), c.label);
      EXPECT_EQ(dlg.m_discId, 0u);
      dlg.EndDialog(IDCANCEL);
    });
  }
}

TEST_F(BriskoDlgTest, RefreshAndSelectionChangeReadTheDiscAgain) {
  const std::string d = Disc("d.toc", kSampleToc);
  SetDrives("D=" + d + ";F=" + Disc("f.toc", kOneTrackToc));
  CBriskoDlg dlg;
  RunModal(dlg, [&] {
    WaitForDiscId(dlg);
    EXPECT_EQ(LabelText(dlg), kSampleId);
    Disc("d.toc", kTwoTrackToc); // another disc in D:
    EXPECT_EQ(LabelText(dlg), kSampleId) << "the drive's watch reports later, by a message";
    QTest::mouseClick(Button(dlg, IDC_REFRESH), Qt::LeftButton);
    WaitForDiscId(dlg);
    EXPECT_EQ(LabelText(dlg), kTwoTrackId);
    EXPECT_EQ(dlg.m_discId, 0x04018e02u);

    QComboBox* drives = DriveList(dlg);
    drives->setFocus();
    QTest::keyClick(drives, Qt::Key_Down); // the user picks F:
    WaitForDiscId(dlg);
    EXPECT_EQ(LabelText(dlg), kOneTrackId);
    Disc("d.toc", kSampleToc);
    QTest::keyClick(drives, Qt::Key_Up); // and D: again, which holds the first disc once more
    WaitForDiscId(dlg);
    EXPECT_EQ(LabelText(dlg), kSampleId);
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(BriskoDlgTest, KeysInTheOpenedDriveListPickOrCancelAndNeitherLooksUpNorCloses) {
  // Alt+Down opens the list, Down highlights F:; Escape leaves D: selected,
  // Enter selects F: and refreshes the label. Neither runs a lookup (the
  // result text stays empty) nor ends the program.
  struct TestCase {
    const char* name;
    Qt::Key key;
    const char* label;
  };
  const TestCase cases[] = {{"Escape", Qt::Key_Escape, kSampleId}, {"Enter", Qt::Key_Return, kOneTrackId}};
  SetDrives("D=" + Disc("d.toc", kSampleToc) + ";F=" + Disc("f.toc", kOneTrackToc));
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CBriskoDlg dlg;
    RunModal(dlg, [&] {
      QComboBox* drives = DriveList(dlg);
      drives->setFocus();
      QTest::keyClick(drives->lineEdit(), Qt::Key_Down, Qt::AltModifier);
      ASSERT_NE(QApplication::activePopupWidget(), nullptr);
      QTest::keyClick(drives->view(), Qt::Key_Down);
      QTest::keyClick(drives->view(), c.key);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
      EXPECT_TRUE(dlg.m_hWnd->Widget()->isVisible());
      WaitForDiscId(dlg);
      EXPECT_EQ(LabelText(dlg), c.label);
      EXPECT_EQ(dlg.m_resultText, "");
      EXPECT_EQ(qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_RESULT)->Widget())->toPlainText(), "");
      dlg.EndDialog(IDCANCEL);
    });
  }
}

TEST_F(BriskoDlgTest, TextTypedIntoTheDriveFieldIsNeverRead) {
  // Only the selected entry decides which drive is read: typing another
  // drive's name, then leaving the field or refreshing, reads D: still.
  SetDrives("D=" + Disc("d.toc", kSampleToc) + ";E=" + Disc("e.toc", kOneTrackToc));
  CBriskoDlg dlg;
  RunModal(dlg, [&] {
    QComboBox* drives = DriveList(dlg);
    drives->setFocus();
    drives->lineEdit()->selectAll();
    QTest::keyClicks(drives->lineEdit(), "e");
    QTest::keyClick(drives->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(drives->currentText(), "e");
    EXPECT_EQ(dlg.m_driveCombo.GetCurSel(), 0);
    WaitForDiscId(dlg);
    EXPECT_EQ(LabelText(dlg), kSampleId);
    QTest::mouseClick(Button(dlg, IDC_REFRESH), Qt::LeftButton);
    WaitForDiscId(dlg);
    EXPECT_EQ(LabelText(dlg), kSampleId);
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(BriskoDlgTest, TheLabelFollowsTheDiscPutInChangedAndTakenOut) {
  // D: is a virtual drive whose TOC file is written, rewritten and removed
  // while the dialog is open; nobody presses anything.
  brisko::platform::SetDiscWatchIntervalForTest(5);
  const fs::path toc = m_dir / "d.toc";
  SetDrives("D=" + toc.string());
  CBriskoDlg dlg;
  RunModal(dlg, [&] {
    WaitForDiscId(dlg);
    EXPECT_EQ(LabelText(dlg), "No Disc");
    struct TestCase {
      const char* name;
      const char* toc; // nullptr: the file is removed
      const char* label;
      DWORD discId;
    };
    const TestCase cases[] = {
        {"a disc is put in", kSampleToc, kSampleId, 0x1a033903u},
        {"it is changed for another", kTwoTrackToc, kTwoTrackId, 0x04018e02u},
        // A failed read keeps the disc ID of the last successful one.
        {"it is taken out", nullptr, "No Disc", 0x04018e02u},
        {"one is put in again", kOneTrackToc, kOneTrackId, 0x02010801u},
    };
    for (const TestCase& c : cases) {
      SCOPED_TRACE(c.name);
      if (c.toc != nullptr)
        Disc("d.toc", c.toc);
      else
        fs::remove(toc);
      WaitUntil([&] { return LabelText(dlg) == c.label; }, [] { QTest::qWait(5); },
                std::string("the disc ID label to show \"") + c.label + "\"");
      EXPECT_EQ(dlg.m_discId, c.discId);
    }
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(BriskoDlgTest, TheWindowKeepsAnsweringWhileTheDrivesReadIsHeldAndShowsTheNewestAnswerOnly) {
  // D:'s table of contents is held from the window's opening: the window
  // runs its script meanwhile and answers the buttons and the drive list.
  // The answer of a read superseded by a newer one (更新) shows nothing,
  // nor does one of a drive left since; F:'s disc ID shows while a read of
  // D: still waits. A read of D: held and let go shows D:'s new disc, and
  // the window closes while a read is held.
  const std::string d = Disc("d.toc", kSampleToc);
  SetDrives("D=" + d + ";F=" + Disc("f.toc", kOneTrackToc));
  HeldDrive held{d};
  held.Hold(true);
  auto handleEventsUntil = [](const std::function<bool()>& condition, const std::string& what) {
    WaitUntil(condition, [] { QTest::qWait(1); }, what);
  };
  CBriskoDlg dlg;
  const INT_PTR result = RunModal(dlg, [&] {
    handleEventsUntil([&] { return held.Waiting() == 1; }, "the first read of D: to wait");
    EXPECT_TRUE(dlg.IsReadingDiscId());
    EXPECT_EQ(LabelText(dlg), "") << "no disc ID before the read's answer";
    QTest::mouseClick(Button(dlg, IDC_REFRESH), Qt::LeftButton); // a newer read, held too
    handleEventsUntil([&] { return held.Waiting() == 2; }, "the second read of D: to wait");
    held.LetOneGo();
    handleEventsUntil([&] { return dlg.DiscIdReadsRunning() == 1; }, "the first read of D: to end");
    QCoreApplication::sendPostedEvents(); // its message, handled
    EXPECT_EQ(LabelText(dlg), "") << "the superseded read's answer is not shown";
    EXPECT_TRUE(dlg.IsReadingDiscId());

    QComboBox* drives = DriveList(dlg);
    drives->setFocus();
    QTest::keyClick(drives, Qt::Key_Down); // the user picks F:
    WaitForDiscId(dlg);
    EXPECT_EQ(LabelText(dlg), kOneTrackId);
    EXPECT_EQ(held.Waiting(), 1);

    held.Hold(false);
    handleEventsUntil([&] { return dlg.DiscIdReadsRunning() == 0; }, "D:'s read to end");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(LabelText(dlg), kOneTrackId) << "an answer about the drive left is not shown";
    EXPECT_EQ(dlg.m_discId, 0x02010801u);

    held.Hold(true);
    QTest::keyClick(drives, Qt::Key_Up); // D: again, which holds another disc now
    handleEventsUntil([&] { return held.Waiting() == 1; }, "the read of D: to wait");
    Disc("d.toc", kTwoTrackToc);
    held.Hold(false);
    WaitForDiscId(dlg);
    EXPECT_EQ(LabelText(dlg), kTwoTrackId);

    held.Hold(true);
    QTest::mouseClick(Button(dlg, IDC_REFRESH), Qt::LeftButton);
    handleEventsUntil([&] { return held.Waiting() == 1; }, "the last read of D: to wait");
    QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
  });
  // The window has closed with the read still held; the dialog object waits for it as it goes.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(held.Waiting(), 1);
  held.Hold(false);
}

TEST_F(BriskoDlgTest, TheSubmissionReadsTheDiscOffTheWindowsThreadAndThenOpensTheBrowserOrSaysWhy) {
  // The system menu's MusicBrainz submission is chosen while D:'s table of
  // contents is held: the window keeps answering (a posted message opens
  // the About box), the pointer is busy, a second choice of the item
  // starts no second read and no lookup starts. Let go, the read opens
  // the attach page in the browser ($BROWSER, a script noting what it is
  // given), or shows why not in the result box; a window closed meanwhile
  // goes at once and opens nothing.
  const std::string d = Disc("d.toc", kSampleToc);
  SetDrives("D=" + d);
  const fs::path opened = m_dir / "opened";
  const fs::path browser = m_dir / "browser";
  std::ofstream(browser) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
  fs::permissions(browser, fs::perms::owner_all);
  m_environment->Set("BROWSER", browser.string());
  m_environment->Set("BRISKO_MUSICBRAINZ", "http://127.0.0.1:1");
  const std::string attachPage =
      "http://127.0.0.1:1/cdtoc/attach?id=_QP7WfNBD95JYTkFYuJqI4Vf5f0-&tracks=3&toc=1+3+62036+150+19157+40795";
  struct TestCase {
    const char* name;
    bool discTakenOut; // while the read is held
    bool closed;       // the window closed while the read is held
    const char* opened;
    const char* resultText;
  };
  const TestCase cases[] = {
      {"the disc read", false, false, "attach", ""},
      {"the disc taken out", true, false, "", "MusicBrainz: no audio disc in drive D:"},
      {"the window closed", false, true, "", ""},
  };
  auto handleEventsUntil = [](const std::function<bool()>& condition, const std::string& what) {
    WaitUntil(condition, [] { QTest::qWait(1); }, what);
  };
  auto openedTargets = [&] {
    std::ifstream in(opened);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    Disc("d.toc", kSampleToc);
    fs::remove(opened);
    HeldDrive held{d};
    CBriskoDlg dlg;
    const INT_PTR result = RunModal(dlg, [&] {
      WaitForDiscId(dlg);
      held.Hold(true);
      dlg.SendMessage(WM_SYSCOMMAND, IDM_SUBMIT, 0);
      handleEventsUntil([&] { return held.Waiting() == 1; }, "the submission's read of D: to wait");
      EXPECT_TRUE(dlg.IsPreparingSubmission());
      ASSERT_NE(QApplication::overrideCursor(), nullptr);
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
      EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());

      // The About box opens when the posted message is handled, in a loop
      // of its own: a timer of that loop closes it.
      bool aboutShown = false;
      QTimer closeAbout;
      QObject::connect(&closeAbout, &QTimer::timeout, [&] {
        auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (about == nullptr || about == Button(dlg, IDOK)->window()) return;
        aboutShown = true;
        QTest::mouseClick(about->findChild<QPushButton*>(), Qt::LeftButton);
      });
      closeAbout.start(1);
      dlg.PostMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
      handleEventsUntil([&] { return aboutShown; }, "the About box, opened by a posted message");
      closeAbout.stop();
      dlg.SendMessage(WM_SYSCOMMAND, IDM_SUBMIT, 0);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
      dlg.SendMessage(WM_SYSCOMMAND, IDM_REFETCH, 0);
      EXPECT_EQ(dlg.SubmissionReadsRunning(), 1u) << "a second choice of the item reads nothing more";
      EXPECT_FALSE(dlg.IsLookingUp());

      if (c.discTakenOut) fs::remove(d);
      if (c.closed) {
        QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
        return;
      }
      held.Hold(false);
      handleEventsUntil([&] { return !dlg.IsPreparingSubmission(); }, "the submission's read to end");
      EXPECT_EQ(dlg.m_resultText, c.resultText);
      EXPECT_EQ(QApplication::overrideCursor(), nullptr);
      EXPECT_TRUE(Button(dlg, IDOK)->isEnabled());
      dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer ends with the window";
    held.Hold(false); // the dialog object waits for a read still held as it goes
    EXPECT_EQ(openedTargets(), std::string(c.opened) == "attach" ? attachPage + "\n" : "");
  }
}

TEST_F(BriskoDlgTest, ADiscChangedRightAfterTheLabelIsReadShowsAsAChange) {
  // The disc is swapped the moment the label's read has opened the drive:
  // the label shows the old disc, and only a watch whose first look came
  // before that read sees the swap. At start (D:) and when the user picks
  // another drive (F:).
  brisko::platform::SetDiscWatchIntervalForTest(5);
  const std::string d = Disc("d.toc", kSampleToc);
  const std::string f = Disc("f.toc", kSampleToc);
  SetDrives("D=" + d + ";F=" + f);
  struct TestCase {
    const char* name;
    std::string swapped; // the file swapped at its first read by the label
    bool pickSecond;
  };
  const TestCase cases[] = {{"at start", d, false}, {"when the drive changes", f, true}};
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    Disc("d.toc", kSampleToc);
    Disc("f.toc", kSampleToc);
    std::atomic<bool> swapped{false};
    brisko::platform::SetCdAudioDeviceOpenerForTest(
        [&](const brisko::platform::DriveMapEntry& entry, MCIERROR& error) {
          auto device = brisko::platform::OpenTocFileDevice(entry.path, error);
          if (entry.path == c.swapped && !swapped.exchange(true))
            std::ofstream(entry.path, std::ios::trunc) << kTwoTrackToc;
          return device;
        });
    CBriskoDlg dlg;
    RunModal(dlg, [&] {
      if (c.pickSecond) {
        QComboBox* drives = DriveList(dlg);
        drives->setFocus();
        QTest::keyClick(drives, Qt::Key_Down);
      }
      WaitForDiscId(dlg);
      EXPECT_TRUE(swapped.load());
      while (LabelText(dlg) != kTwoTrackId) QTest::qWait(5);
      dlg.EndDialog(IDCANCEL);
    });
    brisko::platform::SetCdAudioDeviceOpenerForTest(nullptr);
  }
}

TEST_F(BriskoDlgTest, TheDriveNamedOnTheCommandLineIsShownFirst) {
  // As a user or a desktop names it: a letter, the drive's path, a cdda
  // URI. Anything else opens the window as usual, with one line saying so.
  const std::string e = Disc("e.toc", kTwoTrackToc);
  SetDrives("D=" + Disc("d.toc", kSampleToc) + ";E=" + e + ";F=/dev/brisko-no-such-drive");
  struct TestCase {
    std::string name;
    int selected;
    const char* label;
    std::string error;
  };
  const TestCase cases[] = {
      {"", 0, kSampleId, ""},
      {"E:", 1, kTwoTrackId, ""},
      {"e", 1, kTwoTrackId, ""},
      {e, 1, kTwoTrackId, ""},
      {"/dev/brisko-no-such-drive", 2, "No Disc", ""},
      {"cdda://brisko-no-such-drive", 2, "No Disc", ""},
      {"CDDA://brisko-no-such-drive/", 2, "No Disc", ""},
      {"cdda:///dev/brisko-no-such-drive", 2, "No Disc", ""},
      {"Z:", 0, kSampleId, "brisko: no drive Z: (the window opens as usual)\n"},
      {m_dir.string(), 0, kSampleId,
       "brisko: \"" + m_dir.string() + "\" names no CD drive (the window opens as usual)\n"},
      {"cdda://sr9", 0, kSampleId, "brisko: \"cdda://sr9\" names no CD drive (the window opens as usual)\n"},
      {"http://example.org/", 0, kSampleId,
       "brisko: \"http://example.org/\" names no CD drive (the window opens as usual)\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    CBriskoDlg dlg;
    dlg.m_driveName = c.name;
    RunModal(dlg, [&] {
      EXPECT_EQ(DriveList(dlg)->currentIndex(), c.selected);
      WaitForDiscId(dlg);
      EXPECT_EQ(LabelText(dlg), c.label);
      dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
  }
}

TEST_F(BriskoDlgTest, FailedRefreshShowsNoDiscButKeepsTheLastDiscId) {
  SetDrives("D=" + Disc("d.toc", kSampleToc));
  CBriskoDlg dlg;
  RunModal(dlg, [&] {
    WaitForDiscId(dlg);
    Disc("d.toc", ""); // the disc is taken out
    QTest::mouseClick(Button(dlg, IDC_REFRESH), Qt::LeftButton);
    WaitForDiscId(dlg);
    EXPECT_EQ(LabelText(dlg), "No Disc");
    EXPECT_EQ(dlg.m_discId, 0x1a033903u);
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(BriskoDlgTest, EntriesWithoutSelectionShowNoDisc) {
  SetDrives("D=" + Disc("d.toc", kSampleToc));
  CBriskoDlg dlg;
  RunModal(dlg, [&] {
    dlg.m_driveCombo.SetCurSel(-1);
    ASSERT_EQ(dlg.m_driveCombo.GetCurSel(), CB_ERR);
    QTest::mouseClick(Button(dlg, IDC_REFRESH), Qt::LeftButton);
    WaitForDiscId(dlg);
    EXPECT_EQ(LabelText(dlg), "No Disc");
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(BriskoDlgTest, SystemMenuEndsWithTheAboutItemWhichOpensTheAboutBox) {
  // Each of the menu's keys, in each code page: Alt+Space belongs to the
  // window manager where one runs, Shift+F10 and Menu reach the menu there too.
  struct TestCase {
    UINT codePage;
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const TestCase cases[] = {{CP_SHIFT_JIS, "Alt+Space", Qt::Key_Space, Qt::AltModifier},
                            {CP_UTF8, "Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
                            {CP_SHIFT_JIS, "Menu", Qt::Key_Menu, Qt::NoModifier}};
  for (const TestCase& c : cases) {
    const UINT codePage = c.codePage;
    SCOPED_TRACE(testing::Message() << codePage << " " << c.name);
    brisko::platform::SetACPForTest(codePage);
    SetDrives("");
    CBriskoDlg dlg;
    theApp.m_pMainWnd = &dlg;
    RunModal(dlg, [&] {
      QMenu* menu = DialogOf(dlg)->SystemMenu();
      const QList<QAction*> items = menu->actions();
      ASSERT_GE(items.size(), 2);
      EXPECT_TRUE(items.at(items.size() - 2)->isSeparator());
      EXPECT_EQ(items.back()->text(), QString::fromUtf8(u8"バージョン情報 Brisko(&A)..."));
      EXPECT_EQ(items.back()->data().toUInt(), static_cast<UINT>(IDM_ABOUTBOX));

      bool aboutShown = false;
      OnNextModal([&](QDialog* about) {
        aboutShown = true;
        EXPECT_EQ(about->windowTitle(), QString::fromUtf8(u8"バージョン情報 Brisko"));
        EXPECT_EQ(about->parentWidget(), dlg.m_hWnd->Widget()) << "owned by the main dialog";
        auto* ok = about->findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_FALSE(about->isVisible());
      });
      // The focus is where the dialog puts it, on 取得.
      QTest::keyClick(dlg.m_hWnd->Widget()->focusWidget(), c.key, c.modifiers);
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_EQ(popup, menu);
      popup->grab().save(QStringLiteral(BRISKO_TEST_ARTIFACTS "/brisko_system_menu_%1.png").arg(codePage));
      QTest::keyClick(popup, Qt::Key_A);
      EXPECT_TRUE(aboutShown);
      EXPECT_TRUE(dlg.m_hWnd->Widget()->isVisible()) << "closing the About box leaves the main dialog";
      dlg.EndDialog(IDCANCEL);
    });
  }
}

TEST_F(BriskoDlgTest, EnterInTheDriveListFetchesAndEnterInTheResultBoxBreaksTheLine) {
  SetDrives("D=" + Disc("d.toc", kSampleToc));
  brisko::platform::SetACPForTest(CP_UTF8);
  CBriskoDlg dlg;
  const INT_PTR result = RunModal(dlg, [&] {
    auto* edit = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_RESULT)->Widget());
    edit->setFocus();
    QTest::keyClicks(edit, "ab");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "cd");
    EXPECT_EQ(edit->toPlainText(), "ab\ncd");
    EXPECT_EQ(dlg.m_resultText, "") << "not exchanged yet";

    QComboBox* drives = DriveList(dlg);
    drives->setFocus();
    QTest::keyClick(drives->lineEdit(), Qt::Key_Return);
    // OnFetch ran (no server answers here): the typed text gave way to the
    // failure text, and the dialog stays open.
    EXPECT_TRUE(dlg.IsLookingUp());
    WaitForLookup(dlg);
    const std::string reason = "127.0.0.1:1：接続を拒否されたか、届きませんでした";
    EXPECT_EQ(dlg.m_resultText, "情報を取得できませんでした\r\n" + reason + "\r\n" + reason);
    EXPECT_EQ(edit->toPlainText().toStdString(),
              "情報を取得できませんでした\n" + reason + "\n" + reason);
    EXPECT_TRUE(dlg.m_hWnd->Widget()->isVisible());
    EXPECT_EQ(drives->count(), 1) << "Enter must not add the typed text to the list";

    QTest::keyClick(drives->lineEdit(), Qt::Key_Escape);
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(BriskoDlgTest, IconsAreSetAndTheDragIconIsTheProgramIcon) {
  SetDrives("");
  CBriskoDlg dlg;
  ASSERT_NE(dlg.m_hIcon, nullptr);
  EXPECT_EQ(dlg.m_hIcon->Image().size(), QSize(32, 32));
  RunModal(dlg, [&] {
    EXPECT_FALSE(dlg.m_hWnd->Widget()->windowIcon().isNull());
    EXPECT_EQ(dlg.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(dlg.m_hIcon));
    EXPECT_EQ(dlg.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(dlg.m_hIcon)),
              reinterpret_cast<LRESULT>(dlg.m_hIcon)) << "WM_SETICON gives the previous icon";
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(BriskoDlgTest, MinimisedDialogPaintsItsIconInTheMiddle) {
  SetDrives("");
  CBriskoDlg dlg;
  RunModal(dlg, [&] {
    QWidget* widget = dlg.m_hWnd->Widget();
    widget->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(dlg.IsIconic());
    // The dialog's own painting, without its controls (a minimised window shows none).
    QImage picture(widget->size(), QImage::Format_ARGB32);
    widget->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QImage& icon = dlg.m_hIcon->Image();
    const int x = (widget->width() - 32 + 1) / 2;
    const int y = (widget->height() - 32 + 1) / 2;
    int opaque = 0;
    for (int iy = 0; iy < 32; ++iy) {
      for (int ix = 0; ix < 32; ++ix) {
        const QRgb pixel = icon.pixel(ix, iy);
        if (qAlpha(pixel) != 255) continue;
        ++opaque;
        ASSERT_EQ(picture.pixel(x + ix, y + iy), pixel) << ix << "," << iy;
      }
    }
    EXPECT_GT(opaque, 500);
    widget->setWindowState(Qt::WindowNoState);
    dlg.EndDialog(IDCANCEL);
  });
}

} // namespace
