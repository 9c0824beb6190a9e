//===- tests/afx/dialog_test.cpp - Dialogs, message maps and controls -----===//
#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/afx/window_p.h"
#include "platform/system/code_page.h"
#include "tests/afx/modal_script.h"
#include "tests/afx/test_resources.h"

namespace {

using brisko::test::DialogOf;
using brisko::test::RunModal;

class CTestApp : public CWinApp {
public:
  int m_helpCount = 0;
  void OnCountedHelp() { ++m_helpCount; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(ID_HELP, &CTestApp::OnCountedHelp)
END_MESSAGE_MAP()

CTestApp testApp;

// Records what reaches its handlers; everything else is left to the base class.
class CTestDlg : public CDialog {
public:
  CTestDlg() : CDialog(kTestDialog) {}
  int m_otherClicks = 0;
  int m_selChanges = 0;
  std::vector<UINT> m_sysCommands;
  std::string m_text;
  CComboBox m_combo;

  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kCombo, m_combo);
    DDX_Text(dx, kEdit, m_text);
  }
  void OnOther() { ++m_otherClicks; }
  void OnSelChange() { ++m_selChanges; }
  void OnSysCommand(UINT id, LPARAM lParam) {
    m_sysCommands.push_back(id);
    if (id != 0x20) CDialog::OnSysCommand(id, lParam);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
  ON_BN_CLICKED(kOtherButton, &CTestDlg::OnOther)
  ON_CBN_SELCHANGE(kCombo, &CTestDlg::OnSelChange)
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

template <class W>
W* WidgetOf(const CWnd& dlg, int id) {
  HWND hwnd = dlg.GetDlgItem(id);
  return hwnd != nullptr ? qobject_cast<W*>(hwnd->Widget()) : nullptr;
}

TEST(Dialog, ButtonsAndTheDropDownReachTheirHandlersAndUnmappedCommandsTheApplication) {
  CTestDlg dlg;
  const INT_PTR result = RunModal(dlg, [&] {
    QTest::mouseClick(WidgetOf<QPushButton>(dlg, kOtherButton), Qt::LeftButton);
    EXPECT_EQ(dlg.m_otherClicks, 1);

    dlg.m_combo.AddString("D:");
    dlg.m_combo.AddString("E:");
    EXPECT_EQ(dlg.m_combo.SetCurSel(1), 1);
    EXPECT_EQ(dlg.m_selChanges, 0) << "CB_SETCURSEL must not notify";
    QComboBox* combo = WidgetOf<QComboBox>(dlg, kCombo);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up); // the user changes the selection
    EXPECT_EQ(dlg.m_selChanges, 1);
    EXPECT_EQ(dlg.m_combo.GetCurSel(), 0);

    const int helpBefore = testApp.m_helpCount;
    QTest::keyClick(dlg.m_hWnd->Widget(), Qt::Key_F1);
    EXPECT_EQ(testApp.m_helpCount, helpBefore + 1);

    // Messages the map leaves out get the default handling.
    EXPECT_EQ(dlg.SendMessage(WM_QUERYDRAGICON), 0);
    QTest::mouseClick(WidgetOf<QPushButton>(dlg, IDCANCEL), Qt::LeftButton);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_combo.m_hWnd, nullptr) << "controls are detached when the dialog goes";
}

// The drop-down with D:, E: and F:, D: selected, and the focus in its field.
QComboBox* FillDropDown(CTestDlg& dlg) {
  for (const char* drive : {"D:", "E:", "F:"}) dlg.m_combo.AddString(drive);
  dlg.m_combo.SetCurSel(0);
  QComboBox* combo = WidgetOf<QComboBox>(dlg, kCombo);
  combo->setFocus();
  return combo;
}

TEST(Dialog, KeysInTheOpenedListBelongToTheList) {
  // Escape closes the list and nothing more; Enter picks the highlighted
  // entry, closes the list and notifies once, and presses no button.
  struct TestCase {
    const char* name;
    Qt::Key key;
    int selected;
    int selChanges;
  };
  const TestCase cases[] = {{"Escape", Qt::Key_Escape, 0, 0}, {"Enter", Qt::Key_Return, 1, 1}};
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTestDlg dlg;
    const INT_PTR result = RunModal(dlg, [&] {
      QComboBox* combo = FillDropDown(dlg);
      QTest::keyClick(combo->lineEdit(), Qt::Key_Down, Qt::AltModifier);
      QWidget* list = QApplication::activePopupWidget();
      ASSERT_NE(list, nullptr) << "Alt+Down opens the list";
      QTest::keyClick(combo->view(), Qt::Key_Down);
      QTest::keyClick(combo->view(), c.key);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list is closed";
      EXPECT_TRUE(dlg.m_hWnd->Widget()->isVisible()) << "the dialog stays open";
      EXPECT_EQ(dlg.m_combo.GetCurSel(), c.selected);
      EXPECT_EQ(dlg.m_selChanges, c.selChanges);
      EXPECT_EQ(dlg.m_otherClicks, 0);
      // The dialog's own keys work again once the list is closed.
      QTest::keyClick(combo->lineEdit(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
  }
}

TEST(Dialog, TextTypedIntoTheDropDownFieldSelectsNothing) {
  // Neither a completion nor the text matching an entry when the field loses
  // the focus or Enter is pressed changes the selection.
  struct TestCase {
    const char* typed;
    Qt::Key then;
  };
  const TestCase cases[] = {{"e", Qt::Key_Tab}, {"E:", Qt::Key_Tab}, {"f", Qt::Key_Return}, {"F:", Qt::Key_Return}};
  for (const TestCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typed << " then " << c.then);
    CTestDlg dlg;
    const INT_PTR result = RunModal(dlg, [&] {
      QComboBox* combo = FillDropDown(dlg);
      combo->lineEdit()->selectAll();
      QTest::keyClicks(combo->lineEdit(), c.typed);
      EXPECT_EQ(combo->lineEdit()->text(), c.typed) << "nothing completes the text";
      EXPECT_EQ(dlg.m_combo.GetCurSel(), 0);
      QTest::keyClick(combo->lineEdit(), c.then);
      EXPECT_EQ(dlg.m_combo.GetCurSel(), 0);
      EXPECT_EQ(dlg.m_selChanges, 0);
      EXPECT_EQ(combo->count(), 3);
      if (c.then == Qt::Key_Tab) dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(result, c.then == Qt::Key_Return ? IDOK : IDCANCEL) << "Enter still presses the default button";
  }
}

TEST(Dialog, SortedComboBoxInsertsInOrderAndStartsWithoutSelection) {
  CTestDlg dlg;
  RunModal(dlg, [&] {
    EXPECT_EQ(dlg.m_combo.GetCurSel(), CB_ERR);
    struct TestCase {
      const char* text;
      int index;
    };
    // No string at all is an empty entry, sorted first.
    const TestCase cases[] = {{"F:", 0}, {"d:", 0}, {"E:", 1}, {"G:", 3}, {"e:", 2}, {nullptr, 0}};
    for (const TestCase& c : cases) {
      SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
      EXPECT_EQ(dlg.m_combo.AddString(c.text), c.index);
    }
    QComboBox* combo = WidgetOf<QComboBox>(dlg, kCombo);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_EQ(items.join('|').toStdString(), "|d:|E:|e:|F:|G:");
    EXPECT_EQ(dlg.m_combo.GetCurSel(), CB_ERR) << "adding selects nothing";
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(dlg.m_combo.SetCurSel(9), CB_ERR);
    EXPECT_EQ(dlg.m_combo.GetCurSel(), CB_ERR);
    dlg.EndDialog(IDCANCEL);
  });
}

TEST(Dialog, EnterPressesTheDefaultButtonButBreaksTheLineInTheEditBox) {
  CTestDlg dlg;
  const INT_PTR result = RunModal(dlg, [&] {
    QPlainTextEdit* edit = WidgetOf<QPlainTextEdit>(dlg, kEdit);
    edit->setFocus();
    QTest::keyClicks(edit, "one");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "two");
    EXPECT_TRUE(edit->isVisible()) << "Enter in the edit box must not end the dialog";
    WidgetOf<QComboBox>(dlg, kCombo)->setFocus();
    QTest::keyClick(WidgetOf<QComboBox>(dlg, kCombo)->lineEdit(), Qt::Key_Return);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_text, "one\r\ntwo") << "OnOK exchanges the data before it ends";
}

TEST(Dialog, EnterOnAFocusedButtonPressesThatButton) {
  // As on the original, a push button with the focus stands in for the default one.
  CTestDlg dlg;
  RunModal(dlg, [&] {
    QPushButton* other = WidgetOf<QPushButton>(dlg, kOtherButton);
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(dlg.m_otherClicks, 1);
    EXPECT_TRUE(other->isVisible());
    dlg.EndDialog(IDCANCEL);
  });
}

TEST(Dialog, ADisabledControlTakesNoInputAndGivesUpTheFocus) {
  // As on the original: a disabled default button takes no Enter, and the
  // focus of a control that is disabled goes to no control at all (not to
  // the next one, as Qt would have it), so Escape still reaches the dialog.
  CTestDlg dlg;
  const INT_PTR result = RunModal(dlg, [&] {
    QWidget* window = dlg.m_hWnd->Widget();
    QComboBox* combo = WidgetOf<QComboBox>(dlg, kCombo);
    combo->setFocus();
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(kCombo));
    EXPECT_FALSE(dlg.m_combo.EnableWindow(FALSE)) << "it was enabled";
    EXPECT_FALSE(dlg.m_combo.IsWindowEnabled());
    EXPECT_EQ(window->focusWidget(), nullptr);
    EXPECT_EQ(::GetFocus(), nullptr);
    EXPECT_TRUE(dlg.m_combo.EnableWindow(FALSE)) << "it was disabled";

    EXPECT_FALSE(::EnableWindow(dlg.GetDlgItem(IDOK), FALSE));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(window->isVisible()) << "Enter must not press the disabled default button";

    EXPECT_TRUE(::EnableWindow(dlg.GetDlgItem(IDOK), TRUE));
    EXPECT_TRUE(::IsWindowEnabled(dlg.GetDlgItem(IDOK)));
    dlg.SetDlgItemText(kEdit, "set");
    EXPECT_EQ(WidgetOf<QPlainTextEdit>(dlg, kEdit)->toPlainText(), "set");
    EXPECT_EQ(::SetFocus(dlg.GetDlgItem(kEdit)), nullptr) << "no control had the focus";
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(kEdit));
    QTest::keyClick(window, Qt::Key_Escape);
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST(Dialog, EscapeAndTheCloseButtonCancel) {
  {
    CTestDlg dlg;
    EXPECT_EQ(RunModal(dlg, [&] { QTest::keyClick(dlg.m_hWnd->Widget()->focusWidget(), Qt::Key_Escape); }), IDCANCEL);
  }
  {
    CTestDlg dlg;
    EXPECT_EQ(RunModal(dlg, [&] { dlg.m_hWnd->Widget()->close(); }), IDCANCEL);
    EXPECT_EQ(dlg.m_sysCommands, std::vector<UINT>{SC_CLOSE});
  }
}

TEST(Dialog, SystemMenuHasMoveAndCloseAndSendsAppendedItems) {
  CTestDlg dlg;
  RunModal(dlg, [&] {
    CMenu* menu = dlg.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, 0x20, "&Extra");
    ASSERT_EQ(menu->GetMenuItemCount(), 4);
    const UINT ids[] = {SC_MOVE, SC_CLOSE, 0, 0x20};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(menu->GetMenuItemID(i), ids[i]) << i;

    QTest::keyClick(dlg.m_hWnd->Widget(), Qt::Key_Space, Qt::AltModifier);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr) << "Alt+Space opens the system menu";
    QTest::keyClick(popup, Qt::Key_E);
    EXPECT_EQ(dlg.m_sysCommands, std::vector<UINT>{0x20});
    dlg.EndDialog(IDCANCEL);
  });
}

TEST(Dialog, SystemMenuOpensFromTheKeyboardInEveryControlAndFromTheBackground) {
  // Alt+Space belongs to the window manager where one runs; Shift+F10 and
  // the Menu key open the dialog's own menu wherever the focus is, the edit
  // box included, whose own context menu they would otherwise open.
  struct Way {
    const char* name;
    Qt::Key key; // Qt::Key_unknown: a right-click on the background
    Qt::KeyboardModifiers modifiers;
  };
  const Way ways[] = {{"Alt+Space", Qt::Key_Space, Qt::AltModifier},
                      {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
                      {"Menu", Qt::Key_Menu, Qt::NoModifier},
                      {"right-click", Qt::Key_unknown, Qt::NoModifier}};
  const int focused[] = {IDOK, kCombo, kEdit};
  for (const Way& way : ways) {
    for (int id : focused) {
      SCOPED_TRACE(testing::Message() << way.name << " with the focus in " << id);
      CTestDlg dlg;
      RunModal(dlg, [&] {
        QWidget* target = dlg.GetDlgItem(id)->Widget();
        target->setFocus();
        if (auto* combo = qobject_cast<QComboBox*>(target)) target = combo->lineEdit();
        if (way.key != Qt::Key_unknown) {
          QTest::keyClick(target, way.key, way.modifiers);
        } else {
          // Static text is background: the label passes the click on to the dialog.
          QWidget* label = dlg.GetDlgItem(kLabel)->Widget();
          const QPoint at = label->rect().center();
          QContextMenuEvent event(QContextMenuEvent::Mouse, at, label->mapToGlobal(at));
          QApplication::sendEvent(label, &event);
        }
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup, DialogOf(dlg)->SystemMenu());
        QTest::keyClick(popup, Qt::Key_M);
        EXPECT_EQ(dlg.m_sysCommands, std::vector<UINT>{SC_MOVE});
        dlg.EndDialog(IDCANCEL);
      });
    }
  }
}

// The program's texts cross the dialog layer as UTF-8 whatever the code
// page; bytes that are not UTF-8 after all show as U+FFFD, never dropped.
TEST(Dialog, TextCrossesAsUtf8AndKeepsUndecodableBytesVisible) {
  for (const UINT codePage : {UINT{CP_UTF8}, CP_SHIFT_JIS, CP_WINDOWS_1252}) {
    SCOPED_TRACE(codePage);
    brisko::platform::SetACPForTest(codePage);
    CTestDlg dlg;
    RunModal(dlg, [&] {
      CStatic label;
      label.m_hWnd = dlg.GetDlgItem(kLabel);
      label.SetWindowText("取得Été\xff!");
      EXPECT_EQ(WidgetOf<QLabel>(dlg, kLabel)->text(), QString::fromUtf8(u8"取得Été\uFFFD!"));
      std::string text;
      label.GetWindowText(text);
      EXPECT_EQ(text, "取得Été\uFFFD!");
      label.Detach();

      dlg.m_text = "取\r\n得"; // two characters on two lines
      dlg.UpdateData(FALSE);
      EXPECT_EQ(WidgetOf<QPlainTextEdit>(dlg, kEdit)->toPlainText(), QString::fromUtf8(u8"取\n得"));
      dlg.m_text.clear();
      dlg.UpdateData(TRUE);
      EXPECT_EQ(dlg.m_text, "取\r\n得");
      dlg.EndDialog(IDCANCEL);
    });
    brisko::platform::SetACPForTest(0);
  }
}

TEST(Dialog, MessagesOutsideTheHandledSetAreReported) {
  CTestDlg dlg;
  RunModal(dlg, [&] {
    testing::internal::CaptureStderr();
    EXPECT_EQ(dlg.SendMessage(0x0400), 0);
    ::SendMessage(dlg.GetDlgItem(kCombo), 0x0401);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("unhandled window message (0x400)"), std::string::npos) << said;
    EXPECT_NE(said.find("unhandled window message (0x401)"), std::string::npos) << said;
    dlg.EndDialog(IDCANCEL);
  });
}

TEST(Resources, StringsAndIconsLoadAndMissingOnesFail) {
  // LoadString gives UTF-8 under every code page.
  for (const UINT codePage : {UINT{CP_UTF8}, CP_SHIFT_JIS}) {
    brisko::platform::SetACPForTest(codePage);
    std::string text = "old";
    EXPECT_TRUE(LoadString(kTestString, text));
    EXPECT_EQ(text, "文字列");
    EXPECT_FALSE(LoadString(999, text));
    EXPECT_EQ(text, "");
    brisko::platform::SetACPForTest(0);
  }

  HICON icon = LoadIcon(kTestIcon);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon, LoadIcon(kTestIcon)) << "a resource icon is shared";
  EXPECT_EQ(icon->Image().size(), QSize(2, 2));
  EXPECT_EQ(LoadIcon(999), nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
}

} // namespace

// Counts the program's own messages and notes the thread they arrive on.
class CPostDlg : public CDialog {
public:
  static constexpr UINT kPosted = WM_APP + 1;
  CPostDlg() : CDialog(kTestDialog) {}
  std::vector<WPARAM> m_values;
  std::vector<std::thread::id> m_threads;

  LRESULT OnPosted(WPARAM wParam, LPARAM) {
    m_values.push_back(wParam);
    m_threads.push_back(std::this_thread::get_id());
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPostDlg, CDialog)
  ON_MESSAGE(CPostDlg::kPosted, &CPostDlg::OnPosted)
END_MESSAGE_MAP()

TEST(Dialog, MessagesPostedFromAnotherThreadArriveInOrderOnTheInterfaceThread) {
  CPostDlg dlg;
  const std::thread::id uiThread = std::this_thread::get_id();
  RunModal(dlg, [&] {
    HWND hwnd = dlg.m_hWnd;
    std::thread poster([hwnd] {
      for (WPARAM value = 1; value <= 3; ++value) EXPECT_TRUE(::PostMessage(hwnd, CPostDlg::kPosted, value, 0));
    });
    poster.join();
    EXPECT_TRUE(dlg.m_values.empty()) << "posting must not deliver at once";
    QTRY_COMPARE(dlg.m_values.size(), std::size_t{3});
    EXPECT_EQ(dlg.m_values, (std::vector<WPARAM>{1, 2, 3}));
    for (const std::thread::id& id : dlg.m_threads) EXPECT_EQ(id, uiThread);
    dlg.EndDialog(IDOK);
  });
}

TEST(Dialog, APostedMessageOrdersWhatItsPosterWroteBeforeIt) {
  // The poster is still running when its message is handled, so nothing
  // but the hand-over orders its write before the window's read. Under
  // ThreadSanitizer (the thread build) the hand-over must be one it sees:
  // Qt's event queue is not, and would make this a reported race.
  CPostDlg dlg;
  RunModal(dlg, [&] {
    HWND hwnd = dlg.m_hWnd;
    int written = 0; // plain memory, as a worker's result is
    std::atomic<bool> handled{false};
    std::thread poster([hwnd, &written, &handled] {
      written = 42;
      EXPECT_TRUE(::PostMessage(hwnd, CPostDlg::kPosted, reinterpret_cast<WPARAM>(&written), 0));
      while (!handled.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    QTRY_COMPARE(dlg.m_values.size(), std::size_t{1});
    EXPECT_EQ(*reinterpret_cast<const int*>(dlg.m_values[0]), 42);
    handled = true;
    poster.join();
    dlg.EndDialog(IDOK);
  });
}

TEST(Dialog, AMessagePostedToAWindowThatIsGoneIsDropped) {
  HWND gone = nullptr;
  {
    CPostDlg dlg;
    RunModal(dlg, [&] {
      gone = dlg.m_hWnd;
      EXPECT_TRUE(dlg.PostMessage(CPostDlg::kPosted, 7, 0));
      dlg.EndDialog(IDOK);
    });
    EXPECT_TRUE(dlg.m_values.empty());
    EXPECT_FALSE(dlg.PostMessage(CPostDlg::kPosted, 10, 0)) << "a CWnd without a window posts nothing";
  }
  // Delivered now, after the window was destroyed: nothing may follow the handle.
  QCoreApplication::processEvents();
  EXPECT_TRUE(::PostMessage(gone, CPostDlg::kPosted, 8, 0));
  QCoreApplication::processEvents();
  EXPECT_FALSE(::PostMessage(nullptr, CPostDlg::kPosted, 9, 0));
}

TEST(Dialog, AMessageToAWindowThatIsGoneNeverReachesALaterWindow) {
  // The allocator would hand a later dialog the storage (and so the
  // address) of one that has gone: its handle must still name no other.
  HWND gone = nullptr;
  std::vector<HWND> goneControls;
  {
    CPostDlg first;
    RunModal(first, [&] {
      gone = first.m_hWnd;
      for (const int id : {IDOK, IDCANCEL, kLabel}) goneControls.push_back(first.GetDlgItem(id));
      first.EndDialog(IDOK);
    });
  }
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    CPostDlg later;
    RunModal(later, [&] {
      EXPECT_NE(later.m_hWnd, gone);
      for (const int id : {IDOK, IDCANCEL, kLabel})
        for (HWND control : goneControls) EXPECT_NE(later.GetDlgItem(id), control);
      // Posted from another thread, as a worker posts, to the old handle
      // and then to the live window: only the second arrives.
      HWND live = later.m_hWnd;
      std::thread poster([gone, live] {
        EXPECT_TRUE(::PostMessage(gone, CPostDlg::kPosted, 1, 0));
        EXPECT_TRUE(::PostMessage(live, CPostDlg::kPosted, 2, 0));
      });
      poster.join();
      QTRY_COMPARE(later.m_values.size(), std::size_t{1});
      EXPECT_EQ(later.m_values, std::vector<WPARAM>{2});
      later.EndDialog(IDOK);
    });
  }
}
