//===- tests/app/dialog_styles_test.cpp - The dialogs under every style ---===//
//
// The geometry comes from the templates and is fixed; a style with larger
// frames (Fusion, Adwaita) must still show every control apart and the
// drive list's value whole. Each style installed here is tried in turn, and
// a picture of the main dialog under it lands next to the test binary.
//
//===----------------------------------------------------------------------===//
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/dialogs/brisko_app.h"
#include "app/dialogs/brisko_dlg.h"
#include "platform/mci/disc_watch.h"
#include "tests/afx/modal_script.h"
#include "tests/lookup/lookup_environment.h"
#include "tests/support/test_directory.h"

namespace {

namespace fs = std::filesystem;
using brisko::test::DialogOf;
using brisko::test::RunModal;

// Gives the application `style` while it lives, and the one before back.
std::string Text(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text().toStdString();
  return widget->accessibleName().toStdString();
}

class ScopedStyle {
public:
  explicit ScopedStyle(const QString& style) : m_previous(QApplication::style()->name()) {
    QApplication::setStyle(style);
  }
  ~ScopedStyle() { QApplication::setStyle(m_previous); }

private:
  QString m_previous;
};

class DialogStylesTest : public testing::Test {
protected:
  void SetUp() override {
    m_dir = brisko::test::FreshTestDirectory("dialog_styles_test");
    theApp.m_pMainWnd = nullptr;
    m_environment.emplace(brisko::test::ScopedLookupEnvironment::EmptyConfigHome());
    m_environment->AskOnlyCddb();
    brisko::platform::SetDiscWatchIntervalForTest(24 * 60 * 60 * 1000);
    const fs::path disc = m_dir / "d.toc";
    std::ofstream(disc) << "1 3 62036 150 19157 40795\n";
    setenv("BRISKO_DRIVES", ("D=" + disc.string()).c_str(), 1);
  }
  void TearDown() override {
    brisko::platform::SetDiscWatchIntervalForTest(0);
    m_environment.reset();
    unsetenv("BRISKO_DRIVES");
    fs::remove_all(m_dir);
  }
  fs::path m_dir;
  std::optional<brisko::test::ScopedLookupEnvironment> m_environment;
};

TEST_F(DialogStylesTest, MainDialogControlsStayApartAndTheDriveShowsWholeUnderEveryStyle) {
  const QStringList styles = QStyleFactory::keys();
  ASSERT_TRUE(styles.contains(QStringLiteral("Fusion"))) << styles.join(' ').toStdString();
  for (const QString& name : styles) {
    SCOPED_TRACE(name.toStdString());
    ScopedStyle style(name);
    CBriskoDlg dlg;
    RunModal(dlg, [&] {
      // The controls that show (a caption of no size shows nothing).
      std::vector<QWidget*> shown;
      for (const auto& control : DialogOf(dlg)->Controls())
        if (!control->Widget()->size().isEmpty()) shown.push_back(control->Widget());
      for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
          EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
              << shown[i]->metaObject()->className() << " " << Text(shown[i]) << " overlaps "
              << shown[j]->metaObject()->className() << " " << Text(shown[j]);

      auto* drives = qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_DRIVES)->Widget());
      ASSERT_EQ(drives->currentText(), QStringLiteral("D:"));
      // The room the field's line edit gives its text: the style's contents
      // rectangle less the text margins and the 2 pixels the line edit keeps
      // on either side; narrower, it scrolls "D:" to show ":".
      QLineEdit* field = drives->lineEdit();
      QStyleOptionFrame option;
      option.initFrom(field);
      option.lineWidth = 0;
      const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
      const int room = contents.width() - field->textMargins().left() - field->textMargins().right() - 2 * 2;
      const QFontMetrics metrics(field->font());
      EXPECT_GE(room, metrics.horizontalAdvance(QStringLiteral("D:")) + 1) << "a cursor's width too";
      EXPECT_GE(contents.height(), metrics.height());

      const QString picture =
          QStringLiteral(BRISKO_TEST_ARTIFACTS "/main_dialog_%1.png").arg(name.toLower().replace(' ', '_'));
      EXPECT_TRUE(DialogOf(dlg)->Dialog()->grab().save(picture));
      dlg.EndDialog(IDCANCEL);
    });
  }
}

} // namespace
