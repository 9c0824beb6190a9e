//===- tests/afx/qt_test_main.cpp - GoogleTest main with a QApplication ---===//
//
// The dialog tests need real Qt widgets; they run on the offscreen platform
// unless the environment names another (the end-to-end test uses Xvfb), and
// under the locale the environment names.
//
//===----------------------------------------------------------------------===//
#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

// CTest runs the dialog tests under several locales (LC_ALL). One that is
// not installed would leave the C locale in force, and the run would not
// check what it is named after.
TEST(TestEnvironment, TheLocaleTheEnvironmentNamesIsInstalled) {
  const char* name = std::getenv("LC_ALL");
  locale_t locale = newlocale(LC_ALL_MASK, "", nullptr);
  EXPECT_NE(locale, nullptr) << (name != nullptr ? name : "the locale") << " is not installed; scripts/test makes it";
  if (locale != nullptr) freelocale(locale);
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
