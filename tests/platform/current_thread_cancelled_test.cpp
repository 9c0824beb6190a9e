//===- tests/platform/current_thread_cancelled_test.cpp - Looking for a cancel -===//
#include <gtest/gtest.h>

#include <future>

#include "platform/cancel/blocking_cancel.h"
#include "platform/winsock/winsock.h"

namespace {

TEST(CurrentThreadCancelled, FollowsTheCancelOfTheThreadsScopeOnly) {
  EXPECT_FALSE(winsock::CurrentThreadCancelled()); // tied to none
  winsock::BlockingCallCancel cancel;
  winsock::BlockingCallScope scope{cancel};
  EXPECT_FALSE(winsock::CurrentThreadCancelled());
  // Another thread, tied to none, is not cancelled by this thread's cancel.
  cancel.Cancel();
  EXPECT_TRUE(winsock::CurrentThreadCancelled());
  EXPECT_FALSE(std::async(std::launch::async, [] { return winsock::CurrentThreadCancelled(); }).get());
  WSASetLastError(0);
  EXPECT_TRUE(winsock::CurrentThreadCancelled());
  EXPECT_EQ(WSAGetLastError(), 0); // looking sets no error code
}

TEST(CurrentThreadCancelled, ACancelFromAnotherThreadIsSeen) {
  winsock::BlockingCallCancel cancel;
  winsock::BlockingCallScope scope{cancel};
  std::async(std::launch::async, [&] { cancel.Cancel(); }).get();
  EXPECT_TRUE(winsock::CurrentThreadCancelled());
}

TEST(CurrentThreadCancelled, EndsWithTheScope) {
  winsock::BlockingCallCancel cancel;
  {
    winsock::BlockingCallScope scope{cancel};
    cancel.Cancel();
    EXPECT_TRUE(winsock::CurrentThreadCancelled());
  }
  EXPECT_FALSE(winsock::CurrentThreadCancelled());
}

} // namespace
