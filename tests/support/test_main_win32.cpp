//===- tests/support/test_main_win32.cpp - Test programs' main on Windows -===//
//
// GoogleTest's main, with Windows Sockets started first, as the program
// starts them before any socket call.
//
//===----------------------------------------------------------------------===//
#include <winsock2.h>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  WSADATA data;
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return 2;
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  ::WSACleanup();
  return result;
}
