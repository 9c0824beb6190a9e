//===- tests/app/choose_dlg_test.cpp - The choice among several entries ----===//
//
// The real dialog "候補の選択" on Qt's offscreen platform, filled with a
// CDDB server's list of matches (text in the locale's encoding) and with
// MusicBrainz releases (UTF-8), driven by keys and the mouse as a user
// drives it. Runs under C.UTF-8, ja_JP.UTF-8 and ja_JP.SJIS.
//
//===----------------------------------------------------------------------===//
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lookup/choice_text.h"
#include "app/dialogs/choose_dlg.h"
#include "tests/afx/modal_script.h"

namespace {

using brisko::test::Activate;

// The lines of a 211 answer as the server sent them: category, disc ID and
// title line, in the locale's encoding.
const char8_t* const kCddbLines[] = {
    u8"rock 1a033903 Some Artist / First Album",
    u8"misc 1a033903 Some Artist / First Album (Live)",
    u8"jpop 1a033904 歌手 / 最初のアルバム",
};

// Releases of one disc as the MusicBrainz source describes them, in UTF-8.
const char8_t* const kReleases[] = {
    u8"最初のアルバム / 歌手 (2001, JP, 日本レーベル, ABC-123, 4988001234567)",
    u8"First Album / Some Artist (2002, GB, Label, XYZ 9)",
    u8"First Album / Some Artist (2003, US)",
    u8"First Album / Some Artist",
};

// The entries stand in the order of kCddbLines, so the number that Choose returns is also an index
// into that array: 2 means the "jpop" line. The first test relies on this when it compares the
// list with the array row by row.
std::vector<CCandidate> CddbCandidates() {
  std::vector<CCandidate> candidates;
  // Decoded where they came in, as every text from outside.
  for (const char8_t* line : kCddbLines)
    candidates.push_back({"freedb.example", reinterpret_cast<const char*>(line), true});
  return candidates;
}

// Four entries in the order of kReleases, one more than CddbCandidates gives. The differing
// lengths let a case that runs to the end of the list give different answers, 2 there and 3 here.
std::vector<CCandidate> Releases() {
  std::vector<CCandidate> candidates;
  for (const char8_t* line : kReleases)
    candidates.push_back({"musicbrainz.org", reinterpret_cast<const char*>(line), true});
  return candidates;
}

// The cast yields null if the control is not a QListWidget, and the callers use the result
// unchecked. They call this from within a script, while the dialog is open and its controls exist.
QListWidget* ListOf(const CChooseDlg& dlg) {
  return qobject_cast<QListWidget*>(dlg.GetDlgItem(IDC_CANDIDATES)->Widget());
}

QPushButton* ButtonOf(const CChooseDlg& dlg, int id) {
  return qobject_cast<QPushButton*>(dlg.GetDlgItem(id)->Widget());
}

// Runs Choose with `script` acting in the open dialog; a dialog the script
// leaves open is ended with no choice.
int ChooseWith(CChooseDlg& dlg, const std::function<void()>& script) {
  // Choose blocks until the dialog ends, so the script is queued first and runs once the dialog's
  // own event loop turns. The dialog is captured by reference, which holds because Choose runs and
  // returns within this function.
  QTimer::singleShot(0, [&dlg, script] {
    // Keyboard focus depends on the window being active. A failure here is recorded but does not
    // return, so the script and the check after it still run and Choose is not left waiting.
    if (!Activate(dlg.m_hWnd->Widget())) ADD_FAILURE() << "the dialog did not become the active window";
    script();
    // A script that ended the dialog may leave the window pointer null or the widget hidden, so
    // both count as closed. An ASSERT that fails in a script leaves only the script, with the
    // dialog still open; without this branch Choose would then wait forever.
    if (dlg.m_hWnd != nullptr && dlg.m_hWnd->Widget()->isVisible()) {
      ADD_FAILURE() << "the script left the dialog open";
      dlg.EndDialog(-1);
    }
  });
  return dlg.Choose();
}

// Each key goes to the one widget given, even when an earlier key has moved the focus. After a
// Tab, the caller has to fetch the new focus widget and call again.
void Keys(QWidget* widget, std::initializer_list<Qt::Key> keys) {
  for (const Qt::Key key : keys) QTest::keyClick(widget, key);
}

// The plain click comes first, as with a real mouse, so the entry is already selected when the
// double-click arrives. The position is in the coordinates of the widget passed in.
void DoubleClick(QWidget* widget, QPoint pos) {
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

// The point is in the coordinates of the list's viewport, so clicks that use it must go to
// viewport() and not to the list itself. The index must name an existing row, as item() gives null
// for others.
QPoint EntryPoint(QListWidget* list, int index) { return list->visualItemRect(list->item(index)).center(); }

TEST(ChooseDlg, ListsTheCandidatesAsSentWithTheFirstSelectedAndTheFocusInTheList) {
  const struct {
    const char* name;
    std::vector<CCandidate> candidates;
    std::vector<const char8_t*> shown;
  } cases[] = {
      {"a 211 list", CddbCandidates(), {std::begin(kCddbLines), std::end(kCddbLines)}},
      {"MusicBrainz releases", Releases(), {std::begin(kReleases), std::end(kReleases)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CChooseDlg dlg(c.candidates);
    const int chosen = ChooseWith(dlg, [&] {
      EXPECT_EQ(dlg.m_hWnd->Widget()->windowTitle(), QString::fromUtf8(u8"候補の選択"));
      QListWidget* list = ListOf(dlg);
      // ASSERT and not EXPECT, because the loop below indexes the expected lines by the list's own
      // row count and would read past their end if the list held more.
      ASSERT_EQ(list->count(), static_cast<int>(c.shown.size()));
      for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->text(), QString::fromUtf8(reinterpret_cast<const char*>(c.shown[i]))) << i;
      // Qt keeps the current row and the selection apart, so both are checked: one row selected,
      // and the current row the first.
      EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
      EXPECT_EQ(list->currentRow(), 0);
      EXPECT_TRUE(list->hasFocus());
      QTest::keyClick(list, Qt::Key_Return);
    });
    EXPECT_EQ(chosen, 0) << "Enter takes the first, as a lookup without a choice does";
  }
}

TEST(ChooseDlg, KeysAndTheMouseChooseAndEscapeAndCloseChooseNone) {
  struct TestCase {
    const char* name;
    // Gets the dialog already open and has to end it, or ChooseWith reports a failure.
    std::function<void(CChooseDlg&)> act;
    int cddb;     // what the 211 list of three gives
    int releases; // what the four releases give
  };
  // The two numbers closing each row are zero-based positions, or -1 for no choice. Four Downs
  // from row 0 stop at the last entry, which is 2 of three and 3 of four. Down, Down, Up goes 0,
  // 1, 2, 1.
  const TestCase cases[] = {
      {"Enter", [](CChooseDlg& d) { Keys(ListOf(d), {Qt::Key_Return}); }, 0, 0},
      {"Down, Enter", [](CChooseDlg& d) { Keys(ListOf(d), {Qt::Key_Down, Qt::Key_Return}); }, 1, 1},
      {"Down, Down, Up, keypad Enter",
       [](CChooseDlg& d) { Keys(ListOf(d), {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter}); }, 1, 1},
      {"Down past the end, Enter",
       [](CChooseDlg& d) { Keys(ListOf(d), {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}); },
       2, 3},
      {"End, Enter", [](CChooseDlg& d) { Keys(ListOf(d), {Qt::Key_End, Qt::Key_Return}); }, 2, 3},
      {"Down, Tab to 選択, Enter",
       [](CChooseDlg& d) {
         // Tab takes the focus off the list, so Return is sent in a second call to whichever
         // widget holds the focus by then.
         Keys(ListOf(d), {Qt::Key_Down, Qt::Key_Tab});
         Keys(QApplication::focusWidget(), {Qt::Key_Return});
       },
       1, 1},
      {"Down, Escape", [](CChooseDlg& d) { Keys(ListOf(d), {Qt::Key_Down, Qt::Key_Escape}); }, -1, -1},
      {"the close button", [](CChooseDlg& d) { d.m_hWnd->Widget()->close(); }, -1, -1},
      {"a click on the third, then on 選択",
       [](CChooseDlg& d) {
         QListWidget* list = ListOf(d);
         QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, EntryPoint(list, 2));
         QTest::mouseClick(ButtonOf(d, IDOK), Qt::LeftButton);
       },
       2, 2},
      {"a double-click on the second",
       [](CChooseDlg& d) { DoubleClick(ListOf(d)->viewport(), EntryPoint(ListOf(d), 1)); }, 1, 1},
      {"a click on the third, then on キャンセル",
       [](CChooseDlg& d) {
         // The click moves the selection to row 2 first, so the -1 shows that cancelling discards
         // a selection already made.
         QListWidget* list = ListOf(d);
         QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, EntryPoint(list, 2));
         QTest::mouseClick(ButtonOf(d, IDCANCEL), Qt::LeftButton);
       },
       -1, -1},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // Each list gets a new dialog in its own scope, so no selection carries over from the run
      // before.
      CChooseDlg dlg(CddbCandidates());
      EXPECT_EQ(ChooseWith(dlg, [&] { c.act(dlg); }), c.cddb) << "211 list";
    }
    {
      CChooseDlg dlg(Releases());
      EXPECT_EQ(ChooseWith(dlg, [&] { c.act(dlg); }), c.releases) << "releases";
    }
  }
}

TEST(ChooseDlg, NoCandidatesGiveNoChoiceWithoutADialog) {
  // No script is queued here: a dialog that did open would block the test rather than pass it. The
  // null window pointer shows that none was made.
  CChooseDlg dlg({});
  EXPECT_EQ(dlg.Choose(), -1);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST(ChooseDlg, TheTextForNoChoiceIsUtf8) {
  EXPECT_EQ(NoChoiceText(), reinterpret_cast<const char*>(u8"選択されませんでした"));
}

} // namespace
