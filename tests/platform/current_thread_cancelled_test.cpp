//===- tests/platform/current_thread_cancelled_test.cpp - Looking for a cancel -===//
#include <gtest/gtest.h>

#include <future>

#include "platform/cancel/blocking_cancel.h"
#include "platform/winsock/winsock.h"

namespace {

// The query answers for the calling thread alone, through the scope living on it. One thread walks
// the states in order: no scope, a scope not yet cancelled, a scope cancelled.
TEST(CurrentThreadCancelled, FollowsTheCancelOfTheThreadsScopeOnly) {
  EXPECT_FALSE(brisko::platform::CurrentThreadCancelled()); // tied to none
  brisko::platform::BlockingCallCancel cancel;
  brisko::platform::BlockingCallScope scope{cancel};
  EXPECT_FALSE(brisko::platform::CurrentThreadCancelled());
  // Another thread, tied to none, is not cancelled by this thread's cancel.
  cancel.Cancel();
  EXPECT_TRUE(brisko::platform::CurrentThreadCancelled());
  EXPECT_FALSE(std::async(std::launch::async, [] { return brisko::platform::CurrentThreadCancelled(); }).get());
  // Starts from a known zero, so a code stored by the query below would show in the last check.
  WSASetLastError(0);
  EXPECT_TRUE(brisko::platform::CurrentThreadCancelled());
  EXPECT_EQ(WSAGetLastError(), 0); // looking sets no error code
}

TEST(CurrentThreadCancelled, ACancelFromAnotherThreadIsSeen) {
  brisko::platform::BlockingCallCancel cancel;
  brisko::platform::BlockingCallScope scope{cancel};
  // get() returns only after the other thread has cancelled, so the check needs no polling.
  std::async(std::launch::async, [&] { cancel.Cancel(); }).get();
  EXPECT_TRUE(brisko::platform::CurrentThreadCancelled());
}

TEST(CurrentThreadCancelled, EndsWithTheScope) {
  brisko::platform::BlockingCallCancel cancel;
  {
    // The cancel object outlives this block and stays cancelled, so the final false must come from
    // the scope's end.
    brisko::platform::BlockingCallScope scope{cancel};
    cancel.Cancel();
    EXPECT_TRUE(brisko::platform::CurrentThreadCancelled());
  }
  EXPECT_FALSE(brisko::platform::CurrentThreadCancelled());
}

} // namespace
