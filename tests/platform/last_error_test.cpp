//===- tests/platform/last_error_test.cpp ---------------------------------===//
#include "platform/system/last_error.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(LastError, EachThreadKeepsItsOwnValue) {
  SetLastError(10060);
  DWORD seenInNewThread = 1;
  DWORD seenAfterOwnSet = 0;
  std::thread other([&] {
    seenInNewThread = GetLastError();
    SetLastError(10043);
    seenAfterOwnSet = GetLastError();
  });
  other.join();
  EXPECT_EQ(seenInNewThread, 0u) << "a new thread starts with no error";
  EXPECT_EQ(seenAfterOwnSet, 10043u);
  EXPECT_EQ(GetLastError(), 10060u) << "another thread's SetLastError leaked into this one";
  SetLastError(0);
  EXPECT_EQ(GetLastError(), 0u);
}

} // namespace
