//===- tests/app/brisko_resources_test.cpp - Dialogs as their templates say ===//
//
// Each dialog, made from its template on the offscreen platform, holds
// every control with the template's id, kind, text and place in pixels, in
// the template font, with every caption shown whole. The tests run under
// C.UTF-8, ja_JP.UTF-8 and ja_JP.SJIS, where the font goes by other names.
// Each test also saves a picture of its dialog (brisko_*.png in the test
// build folder) for a person to look at.
//
//===----------------------------------------------------------------------===//
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "app/dialogs/about_dlg.h"
#include "app/dialogs/brisko_app.h"
#include "app/dialogs/brisko_dlg.h"
#include "app/dialogs/choose_dlg.h"
#include "platform/afx/dialog_units.h"
#include "tests/afx/modal_script.h"

namespace {

using brisko::afx::DialogWindow;
using brisko::test::DialogOf;
using brisko::test::RunModal;

const char* KindOf(const QWidget* widget) {
  if (qobject_cast<const QPushButton*>(widget)) return WC_BUTTON;
  if (qobject_cast<const QComboBox*>(widget)) return WC_COMBOBOX;
  if (qobject_cast<const QLabel*>(widget)) return WC_STATIC;
  if (qobject_cast<const QPlainTextEdit*>(widget)) return WC_EDIT;
  if (qobject_cast<const QListWidget*>(widget)) return WC_LISTBOX;
  return "?";
}

QString TextOf(const QWidget* widget) {
  if (auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
  if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) return edit->toPlainText();
  if (qobject_cast<const QListWidget*>(widget)) return QString(); // a list box's title shows nowhere
  return {};
}

// The face that stands for both Japanese template fonts goes by one name per
// language of its name table; Qt lists it under the one the locale picks.
const QStringList kIPAPGothicNames = {QStringLiteral("IPAPGothic"), QString::fromUtf8(u8"IPA Pゴシック")};

// The width that `widget` gives its caption.
int RoomForCaption(const QWidget* widget) {
  if (auto* button = qobject_cast<const QPushButton*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  }
  return widget->contentsRect().width();
}

void SavePicture(const DialogWindow& dialog, const char* picture) {
  const QString path = QStringLiteral(BRISKO_TEST_ARTIFACTS "/%1").arg(picture);
  EXPECT_TRUE(dialog.Dialog()->grab().save(path)) << path.toStdString();
}

// Checks every control of `dialog` against its template and saves a picture.
void ExpectControlsAsTemplated(const DialogWindow& dialog, const char* picture) {
  const AfxDialogTemplate& t = dialog.Template();
  const AfxBaseUnits units = dialog.BaseUnits();
  const RECT client = MapDialogRect(RECT{0, 0, t.cx, t.cy}, units);
  EXPECT_EQ(dialog.Dialog()->size(), QSize(client.right, client.bottom));
  EXPECT_EQ(dialog.Dialog()->minimumSize(), dialog.Dialog()->maximumSize()) << "fixed size";
  const Qt::WindowFlags flags = dialog.Dialog()->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

  ASSERT_EQ(dialog.Controls().size(), t.items.size());
  for (std::size_t i = 0; i < t.items.size(); ++i) {
    const AfxDialogItem& item = t.items[i];
    const brisko::afx::Window& control = *dialog.Controls()[i];
    const QWidget* widget = control.Widget();
    SCOPED_TRACE(testing::Message() << "item " << i << " id " << item.id);
    EXPECT_EQ(control.Id(), item.id);
    EXPECT_STREQ(KindOf(widget), item.windowClass);
    if (item.text != nullptr) {
      const QString text = QString::fromUtf8(reinterpret_cast<const char*>(item.text));
      EXPECT_EQ(TextOf(widget), text);
      // Every caption shows whole, under every locale.
      if (qobject_cast<const QPushButton*>(widget) != nullptr || qobject_cast<const QLabel*>(widget) != nullptr) {
        const QFontMetrics metrics = widget->fontMetrics();
        EXPECT_LE(metrics.horizontalAdvance(text), RoomForCaption(widget)) << text.toStdString();
        EXPECT_LE(metrics.height(), widget->contentsRect().height()) << text.toStdString();
      }
    }
    EXPECT_EQ(widget->focusPolicy() == Qt::StrongFocus, (item.style & WS_TABSTOP) != 0);

    const RECT r = MapDialogRect(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, units);
    const QRect expected(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (std::strcmp(item.windowClass, WC_COMBOBOX) == 0) {
      // The template height includes the dropped-down list.
      EXPECT_EQ(widget->x(), expected.x());
      EXPECT_EQ(widget->y(), expected.y());
      EXPECT_EQ(widget->width(), expected.width());
      EXPECT_LT(widget->height(), expected.height());
    } else if ((item.style & 0x1F) == SS_ICON && std::strcmp(item.windowClass, WC_STATIC) == 0) {
      EXPECT_EQ(widget->geometry(), QRect(expected.topLeft(), QSize(32, 32))) << "an icon static takes the icon's size";
      EXPECT_FALSE(qobject_cast<const QLabel*>(widget)->pixmap().isNull());
    } else {
      EXPECT_EQ(widget->geometry(), expected);
    }
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) {
      EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
      EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      EXPECT_FALSE(edit->isReadOnly());
    }
  }

  if (picture != nullptr) SavePicture(dialog, picture);
}

// The template font is IPAPGothic, whatever the locale calls it: known
// answers for its base units at 12 pixels (9 points), which the monospaced
// IPAGothic (6 wide) or another fallback would not give.
void ExpectIPAPGothic(const DialogWindow& dialog) {
  const QFontInfo font(dialog.Dialog()->font());
  EXPECT_TRUE(kIPAPGothicNames.contains(font.family())) << font.family().toStdString();
  EXPECT_TRUE(font.exactMatch()) << "the face itself, not a fallback for a name Qt does not list";
  EXPECT_EQ(font.pixelSize(), 12);
  EXPECT_EQ(dialog.BaseUnits(), (AfxBaseUnits{BRISKO_IPAPGOTHIC_9PT_X, BRISKO_IPAPGOTHIC_9PT_Y}));
}

TEST(BriskoResources, MainDialogHoldsItsTemplatedControls) {
  // The template as it is, before the program fills it in.
  CDialog plain(IDD_MAIN);
  RunModal(plain, [&] {
    const DialogWindow* dialog = DialogOf(plain);
    EXPECT_EQ(dialog->Dialog()->windowTitle(), "Brisko");
    ExpectIPAPGothic(*dialog);
    ExpectControlsAsTemplated(*dialog, nullptr);
    plain.EndDialog(IDCANCEL);
  });

  // And as the program shows it, with the sample disc in D:.
  setenv("BRISKO_DRIVES", "D=" BRISKO_SAMPLE_TOC, 1);
  CBriskoDlg dlg;
  RunModal(dlg, [&] {
    SavePicture(*DialogOf(dlg), "brisko_main.png");
    dlg.EndDialog(IDCANCEL);
  });
  unsetenv("BRISKO_DRIVES");
}

TEST(BriskoResources, AboutBoxHoldsItsTemplatedControls) {
  CAboutDlg dlg;
  const INT_PTR result = RunModal(dlg, [&] {
    const DialogWindow* dialog = DialogOf(dlg);
    EXPECT_EQ(dialog->Dialog()->windowTitle(), QString::fromUtf8(u8"バージョン情報 Brisko"));
    ExpectIPAPGothic(*dialog);
    ExpectControlsAsTemplated(*dialog, "brisko_about.png");
    QTest::keyClick(dialog->Dialog()->focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(result, IDOK) << "Enter presses OK, which ends the About box";
}

TEST(BriskoResources, ChooseDialogHoldsItsTemplatedControls) {
  // Filled as a lookup fills it: long lines scroll sideways, not cut.
  std::vector<CCandidate> candidates;
  for (const char8_t* line :
       {u8"rock 1a033903 Some Artist / First Album",
        u8"misc 1a033903 とても長い名前の歌手とその仲間たち / とても長いタイトルのアルバム（特別版）"})
    candidates.push_back({"freedb.example", reinterpret_cast<const char*>(line), true});
  CChooseDlg dlg(candidates);
  const int chosen = [&] {
    QTimer::singleShot(0, [&] {
      if (!brisko::test::Activate(dlg.m_hWnd->Widget())) ADD_FAILURE() << "not active";
      const DialogWindow* dialog = DialogOf(dlg);
      EXPECT_EQ(dialog->Dialog()->windowTitle(), QString::fromUtf8(u8"候補の選択"));
      ExpectIPAPGothic(*dialog);
      ExpectControlsAsTemplated(*dialog, "brisko_choose.png");
      const auto* list = qobject_cast<const QListWidget*>(dlg.GetDlgItem(IDC_CANDIDATES)->Widget());
      EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
      EXPECT_TRUE(list->hasFocus());
      QTest::keyClick(dialog->Dialog()->focusWidget(), Qt::Key_Return);
    });
    return dlg.Choose();
  }();
  EXPECT_EQ(chosen, 0) << "Enter takes the first";
}

TEST(BriskoResources, AboutStringAndVersionRecord) {
  std::string text;
  EXPECT_TRUE(LoadString(IDS_ABOUTBOX, text));
  EXPECT_FALSE(text.empty());
  const AfxVersionInfo* version = AfxGetResourceModule().version;
  ASSERT_NE(version, nullptr);
  const WORD expected[4] = {1, 0, 2, 1};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), version->fileVersion));
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), version->productVersion));
  EXPECT_EQ(version->language, 1041);
  EXPECT_EQ(version->codePage, 932);
}

} // namespace
