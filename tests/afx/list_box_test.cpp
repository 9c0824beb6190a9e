//===- tests/afx/list_box_test.cpp - The list box control -----------------===//
//
// A real dialog with two list boxes (one with LBS_NOTIFY, one without) made
// from the tests' template: the messages' answers, the notifications that
// keys and the mouse send and the program's own calls do not, and Enter in
// the list pressing the default button.
//
//===----------------------------------------------------------------------===//
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/afx/window_p.h"
#include "tests/afx/modal_script.h"
#include "tests/afx/test_resources.h"

namespace {

using brisko::test::RunModal;

// Records the list's notifications in order; OK ends with the selection.
class CListDlg : public CDialog {
public:
  CListDlg() : CDialog(kListDialog) {}
  CListBox m_list;
  CListBox m_plain;
  std::vector<WORD> m_notes;
  int m_okSelection = -2;

  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kList, m_list);
    DDX_Control(dx, kPlainList, m_plain);
  }
  void OnSelChange() { m_notes.push_back(LBN_SELCHANGE); }
  void OnDblClk() { m_notes.push_back(LBN_DBLCLK); }
  void OnOK() override {
    m_okSelection = m_list.GetCurSel();
    CDialog::OnOK();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListDlg, CDialog)
  ON_LBN_SELCHANGE(kList, &CListDlg::OnSelChange)
  ON_LBN_DBLCLK(kList, &CListDlg::OnDblClk)
  // The list without LBS_NOTIFY: a row here catches what it must not send.
  ON_LBN_SELCHANGE(kPlainList, &CListDlg::OnSelChange)
  ON_LBN_DBLCLK(kPlainList, &CListDlg::OnDblClk)
END_MESSAGE_MAP()

QListWidget* ListOf(const CWnd& list) { return qobject_cast<QListWidget*>(list.m_hWnd->Widget()); }

// The centre of entry `index` in the list's viewport.
QPoint EntryPoint(QListWidget* list, int index) { return list->visualItemRect(list->item(index)).center(); }

// A double-click as a window system delivers it: press, release, the
// double-click in place of the second press, release. (QTest::mouseDClick on
// a widget sends the double-click event alone, which no list takes as one.)
void DoubleClick(QWidget* widget, QPoint pos) {
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

void Fill(CListBox& list, int count) {
  for (int i = 0; i < count; ++i) list.AddString("候補 " + std::to_string(i));
}

TEST(ListBox, MessagesAnswerAsTheOriginalsAndTheProgramsCallsDoNotNotify) {
  CListDlg dlg;
  RunModal(dlg, [&] {
    EXPECT_EQ(dlg.m_list.GetCount(), 0);
    EXPECT_EQ(dlg.m_list.GetCurSel(), LB_ERR) << "an empty list has no selection";
    EXPECT_EQ(dlg.m_list.SetCurSel(0), LB_ERR);
    // Unsorted: each string goes in at the end, in UTF-8; no string at all
    // is an empty entry, on both systems.
    const struct {
      const char* text;
      int index;
    } added[] = {{"zeta", 0}, {"アルファ", 1}, {"beta", 2}, {nullptr, 3}};
    for (const auto& each : added) EXPECT_EQ(dlg.m_list.AddString(each.text), each.index);
    EXPECT_EQ(dlg.m_list.GetCount(), 4);
    EXPECT_EQ(ListOf(dlg.m_list)->item(1)->text(), QString::fromUtf8(u8"アルファ"));
    EXPECT_EQ(ListOf(dlg.m_list)->item(3)->text(), QString());
    EXPECT_EQ(dlg.m_list.GetCurSel(), LB_ERR) << "adding selects nothing";

    const struct {
      int set;
      int answer;
      int selected;
    } cases[] = {{2, 2, 2}, {0, 0, 0}, {4, LB_ERR, LB_ERR}, {1, 1, 1}, {-1, LB_ERR, LB_ERR}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.set);
      EXPECT_EQ(dlg.m_list.SetCurSel(c.set), c.answer);
      EXPECT_EQ(dlg.m_list.GetCurSel(), c.selected);
    }
    EXPECT_TRUE(dlg.m_notes.empty()) << "LB_ADDSTRING and LB_SETCURSEL send no notification";
    dlg.EndDialog(IDCANCEL);
  });
}

TEST(ListBox, KeysMoveTheSelectionAndNotifyAndEnterPressesTheDefaultButton) {
  CListDlg dlg;
  const INT_PTR result = RunModal(dlg, [&] {
    Fill(dlg.m_list, 4);
    dlg.m_list.SetCurSel(0);
    QListWidget* list = ListOf(dlg.m_list);
    list->setFocus();
    const struct {
      Qt::Key key;
      int selected;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_End, 3}, {Qt::Key_Home, 0}};
    for (const auto& step : steps) {
      SCOPED_TRACE(step.selected);
      QTest::keyClick(list, step.key);
      EXPECT_EQ(dlg.m_list.GetCurSel(), step.selected);
      EXPECT_EQ(dlg.m_notes.size(), 1u);
      dlg.m_notes.clear();
    }
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
  });
  EXPECT_EQ(result, IDOK) << "Enter in the list presses the default button";
  EXPECT_EQ(dlg.m_okSelection, 1);
}

TEST(ListBox, EscapeInTheListCancelsTheDialog) {
  CListDlg dlg;
  const INT_PTR result = RunModal(dlg, [&] {
    Fill(dlg.m_list, 2);
    dlg.m_list.SetCurSel(1);
    ListOf(dlg.m_list)->setFocus();
    QTest::keyClick(ListOf(dlg.m_list), Qt::Key_Escape);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dlg.m_okSelection, -2) << "OK was not pressed";
}

TEST(ListBox, TheMouseSelectsAndDoubleClickNotifiesAndCtrlClickKeepsTheSelection) {
  CListDlg dlg;
  RunModal(dlg, [&] {
    Fill(dlg.m_list, 3);
    dlg.m_list.SetCurSel(0);
    QListWidget* list = ListOf(dlg.m_list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, EntryPoint(list, 2));
    EXPECT_EQ(dlg.m_list.GetCurSel(), 2);
    EXPECT_EQ(dlg.m_notes, std::vector<WORD>{LBN_SELCHANGE});
    dlg.m_notes.clear();

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, EntryPoint(list, 2));
    EXPECT_EQ(dlg.m_list.GetCurSel(), 2) << "a single-selection list box keeps its selection";

    DoubleClick(list->viewport(), EntryPoint(list, 1));
    EXPECT_EQ(dlg.m_list.GetCurSel(), 1);
    ASSERT_FALSE(dlg.m_notes.empty());
    EXPECT_EQ(dlg.m_notes.back(), LBN_DBLCLK);
    dlg.EndDialog(IDCANCEL);
  });
}

TEST(ListBox, WithoutLbsNotifyTheUsersChoicesSendNothing) {
  CListDlg dlg;
  RunModal(dlg, [&] {
    Fill(dlg.m_plain, 3);
    dlg.m_plain.SetCurSel(0);
    QListWidget* plain = ListOf(dlg.m_plain);
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_Down);
    DoubleClick(plain->viewport(), EntryPoint(plain, 2));
    EXPECT_EQ(dlg.m_plain.GetCurSel(), 2);
    EXPECT_TRUE(dlg.m_notes.empty());
    dlg.EndDialog(IDCANCEL);
  });
}

} // namespace
