//===- tests/app/qt_translations_test.cpp - Qt's own texts in the window --===//
//
// The standard context menu of the main window's result box, whose texts
// are Qt's own: in Japanese (Qt's qtbase_ja.qm) where messages are read
// in Japanese, in English otherwise, through the translations the
// program's start-up installs (platform/afx/qt_translations.h), on the
// real dialog.
//
//===----------------------------------------------------------------------===//
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/dialogs/brisko_app.h"
#include "app/dialogs/brisko_dlg.h"
#include "platform/afx/qt_translations.h"
#include "tests/afx/modal_script.h"
#include "tests/lookup/lookup_environment.h"
#include "tests/support/test_directory.h"

namespace {

using brisko::afx::CQtTranslations;
using brisko::test::RunModal;
namespace fs = std::filesystem;

// The items of the menu as qtbase_ja.qm and Qt's sources name them, the
// shortcut column (after a tab) left off, separators as "-".
const QStringList kEnglish = {"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "Delete", "-", "Select All"};
const QStringList kJapanese = {"元に戻す(&U)", "やり直す(&R)", "-",    "切り取り(&T)", "コピー(&C)",
                               "貼り付け(&P)", "削除",         "-",    "すべてを選択"};

class QtTranslationsTest : public testing::Test {
protected:
  void SetUp() override {
    m_dir = brisko::test::FreshTestDirectory("qt_translations_test");
    theApp.m_pMainWnd = nullptr;
    m_environment.emplace(brisko::test::ScopedLookupEnvironment::EmptyConfigHome());
    m_environment->AskOnlyCddb();
    const fs::path toc = m_dir / "d.toc";
    std::ofstream(toc) << "1 3 62036 150 19157 40795\n";
    m_environment->Set("BRISKO_DRIVES", "D=" + toc.string());
  }
  void TearDown() override {
    m_environment.reset();
    fs::remove_all(m_dir);
  }

  // The items of the result box's standard context menu, with the
  // translations the start-up would install under the environment now.
  static QStringList ContextMenuItems(bool* installed = nullptr) {
    const CQtTranslations translations;
    if (installed != nullptr) *installed = translations.Installed();
    CBriskoDlg dlg;
    QStringList items;
    RunModal(dlg, [&] {
      auto* edit = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_RESULT)->Widget());
      ASSERT_NE(edit, nullptr);
      const std::unique_ptr<QMenu> menu{edit->createStandardContextMenu()};
      for (const QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text().section(QLatin1Char('\t'), 0, 0));
      dlg.EndDialog(IDCANCEL);
    });
    return items;
  }

  fs::path m_dir;
  std::optional<brisko::test::ScopedLookupEnvironment> m_environment;
};

TEST_F(QtTranslationsTest, TheResultBoxsMenuIsInTheLanguageOfTheLocaleTheTestsRunIn) {
  // CTest runs this binary under each of these (LC_ALL).
  struct TestCase {
    const char* locale;
    const QStringList* items;
  };
  const TestCase cases[] = {{"C.UTF-8", &kEnglish}, {"ja_JP.UTF-8", &kJapanese}, {"ja_JP.SJIS", &kJapanese}};
  const char* locale = std::getenv("LC_ALL");
  ASSERT_NE(locale, nullptr) << "CTest names the locale in LC_ALL";
  const TestCase* found = nullptr;
  for (const TestCase& c : cases) {
    if (std::string{c.locale} == locale) found = &c;
  }
  ASSERT_NE(found, nullptr) << "no expectation for " << locale;
  bool installed = false;
  EXPECT_EQ(ContextMenuItems(&installed), *found->items);
  EXPECT_EQ(installed, found->items == &kJapanese);
}

TEST_F(QtTranslationsTest, MessagesFollowLcAllThenLcMessagesThenLang) {
  struct TestCase {
    const char* name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const QStringList* items;
  };
  const TestCase cases[] = {
      {"LC_ALL Japanese", "ja_JP.UTF-8", "C.UTF-8", "C.UTF-8", &kJapanese},
      {"LC_ALL Shift_JIS", "ja_JP.SJIS", nullptr, nullptr, &kJapanese},
      {"LC_ALL English over a Japanese LANG", "C.UTF-8", nullptr, "ja_JP.UTF-8", &kEnglish},
      {"LC_MESSAGES Japanese, LC_ALL empty", "", "ja_JP.UTF-8", "C.UTF-8", &kJapanese},
      {"LC_MESSAGES English over a Japanese LANG", nullptr, "en_US.UTF-8", "ja_JP.UTF-8", &kEnglish},
      {"LANG Japanese alone", nullptr, nullptr, "ja_JP.UTF-8", &kJapanese},
      {"nothing set", nullptr, nullptr, nullptr, &kEnglish},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto optional = [](const char* value) {
      return value != nullptr ? std::optional<std::string>{value} : std::nullopt;
    };
    m_environment->Set("LC_ALL", optional(c.lcAll));
    m_environment->Set("LC_MESSAGES", optional(c.lcMessages));
    m_environment->Set("LANG", optional(c.lang));
    EXPECT_EQ(ContextMenuItems(), *c.items);
  }
}

TEST_F(QtTranslationsTest, TheTranslationsGoWithTheirObject) {
  m_environment->Set("LC_ALL", "ja_JP.UTF-8");
  {
    const CQtTranslations translations;
    EXPECT_TRUE(translations.Installed());
    EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "&Copy"), "コピー(&C)");
  }
  EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "&Copy"), "&Copy");
}

} // namespace
