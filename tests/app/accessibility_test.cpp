//===- tests/app/accessibility_test.cpp - What a screen reader is given ---===//
//
// The real dialogs on Qt's offscreen platform, read as an AT-SPI bridge reads
// them: through QAccessible's interfaces (names, "labelled by" relations)
// and the accessibility events the dialogs send, caught by an update handler
// in place of the bridge. An announcement is what a screen reader speaks
// wherever the focus is.
//
//===----------------------------------------------------------------------===//
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/dialogs/about_dlg.h"
#include "app/dialogs/brisko_app.h"
#include "app/dialogs/brisko_dlg.h"
#include "app/dialogs/choose_dlg.h"
#include "platform/afx/resources.h"
#include "platform/mci/disc_watch.h"
#include "tests/afx/modal_script.h"
#include "tests/app/dialog_waits.h"
#include "tests/lookup/lookup_environment.h"
#include "tests/support/test_directory.h"

namespace {

namespace fs = std::filesystem;
using brisko::test::RunModal;
using brisko::test::WaitForDiscId;
using brisko::test::WaitForLookup;

constexpr const char* kSampleToc = "1 3 62036 150 19157 40795\n";
constexpr const char* kTwoTrackToc = "1 2 30000 150 15000\n";

QString U8(const char8_t* text) { return QString::fromUtf8(reinterpret_cast<const char*>(text)); }

// The texts announced while it lives, in order. Qt's offscreen platform
// has no accessibility bridge, so no accessibility event leaves Qt here:
// what a bridge would send as an announcement is seen where it starts, the
// showing of a dialog's notification (role Notification, named by the text),
// which the bridge sends on as a "showing" state change.
class Announcements final : public QObject {
public:
  Announcements() { qApp->installEventFilter(this); }
  ~Announcements() override { qApp->removeEventFilter(this); }
  const std::vector<QString>& Texts() const { return m_texts; }
  void Clear() { m_texts.clear(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The receiver first: events the lookup's thread posts to the dialog
    // pass here too, and only the notification's own are read.
    if (watched->objectName() == QStringLiteral("brisko_announcement") && event->type() == QEvent::Show) {
      QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched);
      EXPECT_EQ(shown->role(), QAccessible::Notification);
      m_texts.push_back(shown->text(QAccessible::Name));
    }
    return false;
  }

private:
  std::vector<QString> m_texts;
};

QAccessibleInterface* Interface(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

} // namespace

static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The texts of the objects that label `widget`.
QStringList LabelsOf(QWidget* widget) {
  QStringList labels;
  for (const auto& [other, relation] : Interface(widget)->relations(QAccessible::Label))
    labels.push_back(other->text(QAccessible::Name));
  return labels;
}

class AccessibilityTest : public testing::Test {
protected:
  void SetUp() override {
    m_dir = brisko::test::FreshTestDirectory("accessibility_test");
    theApp.m_pMainWnd = nullptr;
    m_environment.emplace(brisko::test::ScopedLookupEnvironment::EmptyConfigHome());
    m_environment->AskOnlyCddb();
    // Nothing listens on port 1: every lookup here fails, and says why.
    m_environment->Set("BRISKO_SERVERS", "127.0.0.1:1");
    brisko::platform::SetDiscWatchIntervalForTest(24 * 60 * 60 * 1000);
  }
  void TearDown() override {
    brisko::platform::SetDiscWatchIntervalForTest(0);
    m_environment.reset();
    unsetenv("BRISKO_DRIVES");
    fs::remove_all(m_dir);
  }
  std::string Disc(const std::string& name, const std::string& toc) {
    const fs::path path = m_dir / name;
    std::ofstream(path, std::ios::trunc) << toc;
    return path.string();
  }
  static QWidget* Item(const CDialog& dlg, int id) { return dlg.GetDlgItem(id)->Widget(); }

  fs::path m_dir;
  std::optional<brisko::test::ScopedLookupEnvironment> m_environment;
};

TEST_F(AccessibilityTest, MainDialogControlsAreNamedAndLabelledByTheirCaptions) {
  setenv("BRISKO_DRIVES", ("D=" + Disc("d.toc", kSampleToc)).c_str(), 1);
  CBriskoDlg dlg;
  RunModal(dlg, [&] {
    WaitForDiscId(dlg);
    struct TestCase {
      int id;
      QString name;   // the accessible name
      QString label;  // the caption it is labelled by ("" for none)
    };
    const TestCase cases[] = {
        // A combo box's name on Linux is its value; screen readers read
        // the caption through the relation.
        {IDC_DRIVES, QStringLiteral("D:"), U8(u8"ＣＤドライブ")},
        {IDC_DISCID, QStringLiteral("1a033903"), U8(u8"ディスクＩＤ")},
        {IDC_RESULT, U8(u8"結果"), U8(u8"結果")},
        {IDOK, U8(u8"取得"), QString()},
        {IDCANCEL, U8(u8"閉じる"), QString()},
        {IDC_REFRESH, U8(u8"更新"), QString()},
    };
    for (const TestCase& c : cases) {
      SCOPED_TRACE(c.id);
      QAccessibleInterface* control = Interface(Item(dlg, c.id));
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->text(QAccessible::Name), c.name);
      EXPECT_EQ(LabelsOf(Item(dlg, c.id)), c.label.isEmpty() ? QStringList() : QStringList{c.label});
    }
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(AccessibilityTest, ChooserListIsLabelledByItsPromptWhichIsAnnouncedOnOpening) {
  const QString prompt = U8(u8"このディスクには複数の候補があります。一つ選んでください。");
  Announcements announced;
  CChooseDlg dlg({{"freedb.example", "rock 1a033903 A / B", true}, {"freedb.example", "misc 1a033903 A / C", true}});
  RunModal(dlg, [&] {
    QWidget* list = Item(dlg, IDC_CANDIDATES);
    EXPECT_EQ(Interface(list)->text(QAccessible::Name), prompt);
    // Qt's item views give no "labelled by" relation: the name is the prompt.
    brisko::test::WaitHandlingEvents([&] { return !announced.Texts().empty(); }, "the prompt's announcement");
    EXPECT_EQ(announced.Texts(), std::vector<QString>{prompt});
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(AccessibilityTest, TheAnswerAndANewDiscIdAreAnnouncedOnceEachWhateverHasTheFocus) {
  const std::string d = Disc("d.toc", kSampleToc);
  setenv("BRISKO_DRIVES", ("D=" + d).c_str(), 1);
  Announcements announced;
  CBriskoDlg dlg;
  RunModal(dlg, [&] {
    // The dialog's first texts are read with it. The disc ID is read off
    // the window's thread and comes after the window has shown: that is
    // news, once.
    WaitForDiscId(dlg);
    EXPECT_EQ(announced.Texts(), std::vector<QString>{QStringLiteral("1a033903")});
    announced.Clear();
    // The user is in the drive list, typing, when 取得 is pressed.
    auto* drives = qobject_cast<QComboBox*>(Item(dlg, IDC_DRIVES));
    drives->setFocus();
    QTest::keyClicks(drives->lineEdit(), "xy");
    EXPECT_EQ(announced.Texts(), std::vector<QString>{}) << "typing is echoed by the screen reader, not announced";
    QTest::mouseClick(qobject_cast<QPushButton*>(Item(dlg, IDOK)), Qt::LeftButton);
    WaitForLookup(dlg);
    const QString reason = U8(u8"127.0.0.1:1：接続を拒否されたか、届きませんでした");
    const QString failure = U8(u8"情報を取得できませんでした\n") + reason;
    // The progress, the server being asked, then the failure: each once.
    EXPECT_EQ(announced.Texts(), (std::vector<QString>{U8(u8"情報を取得しています…"),
                                                       U8(u8"情報を取得しています…（127.0.0.1:1）"), failure}));

    // The same answer again is no news: the box does not change.
    announced.Clear();
    Disc("d.toc", kTwoTrackToc);
    QTest::mouseClick(qobject_cast<QPushButton*>(Item(dlg, IDC_REFRESH)), Qt::LeftButton);
    WaitForDiscId(dlg);
    EXPECT_EQ(announced.Texts(), std::vector<QString>{QStringLiteral("04018e02")});
    QTest::mouseClick(qobject_cast<QPushButton*>(Item(dlg, IDC_REFRESH)), Qt::LeftButton);
    WaitForDiscId(dlg);
    EXPECT_EQ(announced.Texts().size(), 1u) << "the same disc again is no change";
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(AccessibilityTest, TheDefaultRingIsWhereEnterGoesAndTheWindowMenuOpensOnItsFirstItem) {
  setenv("BRISKO_DRIVES", ("D=" + Disc("d.toc", kSampleToc)).c_str(), 1);
  CBriskoDlg dlg;
  RunModal(dlg, [&] {
    struct TestCase {
      int focused;
      int ringed;
    };
    const TestCase cases[] = {{IDCANCEL, IDCANCEL}, {IDC_REFRESH, IDC_REFRESH}, {IDC_DRIVES, IDOK},
                              {IDC_RESULT, IDOK}, {IDOK, IDOK}};
    for (const TestCase& c : cases) {
      SCOPED_TRACE(c.focused);
      Item(dlg, c.focused)->setFocus(Qt::TabFocusReason);
      for (int id : {IDOK, IDCANCEL, IDC_REFRESH})
        EXPECT_EQ(qobject_cast<QPushButton*>(Item(dlg, id))->isDefault(), id == c.ringed) << id;
    }
    Item(dlg, IDC_RESULT)->setFocus();
    QTest::keyClick(Item(dlg, IDC_RESULT), Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction(), menu->actions().front());
    QTest::keyClick(menu, Qt::Key_Escape);
    dlg.EndDialog(IDCANCEL);
  });
}

// Orca reads, with a dialog that opens, the texts in it that label nothing,
// are showing and have three words or more (its rule for dialogs): the
// About box's name and version, from the version record, and copyright.
TEST_F(AccessibilityTest, AboutBoxIsReadable) {
  CAboutDlg dlg;
  RunModal(dlg, [&] {
    QAccessibleInterface* box = Interface(dlg.m_hWnd->Widget());
    EXPECT_EQ(box->text(QAccessible::Name), U8(u8"バージョン情報 Brisko"));
    QStringList texts;
    QStringList read;
    for (int i = 0; i < box->childCount(); ++i) {
      QAccessibleInterface* child = box->child(i);
      const QString name = child->text(QAccessible::Name);
      texts.push_back(name);
      if (child->role() == QAccessible::StaticText && child->relations().isEmpty() && !child->state().invisible &&
          name.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= 3)
        read.push_back(name);
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("OK"))) << texts.join('|').toStdString();
    EXPECT_EQ(read, (QStringList{U8(u8"Brisko バージョン ") + QString::fromStdString(AfxProductVersionText()),
                                 QStringLiteral("Copyright (c) 2026 The Brisko developers")}))
        << texts.join('|').toStdString();
    EXPECT_FALSE(AfxProductVersionText().empty());
    dlg.EndDialog(IDOK);
  });
}

// Run at 1x and, registered again, under QT_SCALE_FACTOR=2: the About box's
// icon has as many pixels as the screen gives its 32 x 32 points.
TEST_F(AccessibilityTest, AboutIconHasThePixelsOfTheScreen) {
  CAboutDlg dlg;
  RunModal(dlg, [&] {
    QLabel* icon = nullptr;
    for (const auto& control : brisko::test::DialogOf(dlg)->Controls())
      if (auto* label = qobject_cast<QLabel*>(control->Widget()); label != nullptr && !label->pixmap().isNull())
        icon = label;
    ASSERT_NE(icon, nullptr);
    const qreal ratio = icon->devicePixelRatioF();
    const QPixmap pixmap = icon->pixmap();
    EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(32, 32));
    EXPECT_EQ(pixmap.size(), QSize(32, 32) * ratio) << "ratio " << ratio;
    const QString picture = QStringLiteral(BRISKO_TEST_ARTIFACTS "/brisko_about_x%1.png").arg(ratio);
    EXPECT_TRUE(dlg.m_hWnd->Widget()->grab().save(picture));
    dlg.EndDialog(IDOK);
  });
}

// Under every style installed: the default button (選択) focused by Tab
// looks otherwise than while the list has the focus, where it is only
// the default.
TEST_F(AccessibilityTest, ChooserButtonShowsTheFocusApartFromTheDefaultRing) {
  for (const QString& styleName : QStyleFactory::keys()) {
    SCOPED_TRACE(styleName.toStdString());
    const QString previous = QApplication::style()->name();
    QApplication::setStyle(styleName);
    CChooseDlg dlg({{"freedb.example", "rock 1a033903 A / B", true}, {"freedb.example", "misc 1a033903 A / C", true}});
    RunModal(dlg, [&] {
      auto* choose = qobject_cast<QPushButton*>(Item(dlg, IDOK));
      QWidget* list = Item(dlg, IDC_CANDIDATES);
      ASSERT_TRUE(list->hasFocus());
      const QImage unfocused = choose->grab().toImage();
      QTest::keyClick(list, Qt::Key_Tab);
      ASSERT_TRUE(choose->hasFocus());
      EXPECT_NE(choose->grab().toImage(), unfocused);
      dlg.EndDialog(IDCANCEL);
    });
    QApplication::setStyle(previous);
  }
}

} // namespace
