//===- tests/afx/qt_test_main.cpp - GoogleTest main with a QApplication ---===//
//
// The dialog tests need real Qt widgets; they run on the offscreen platform
// unless the environment names another (the end-to-end test uses Xvfb).
//
//===----------------------------------------------------------------------===//
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
