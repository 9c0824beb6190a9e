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
#ifdef _WIN32
  // Starting and joining a thread are system calls, which may leave a value
  // of their own here; the other thread's must not be it.
  EXPECT_NE(GetLastError(), 10043u) << "another thread's SetLastError leaked into this one";
#else
  EXPECT_EQ(GetLastError(), 10060u) << "another thread's SetLastError leaked into this one";
#endif
  SetLastError(0);
  EXPECT_EQ(GetLastError(), 0u);
}

} // namespace
