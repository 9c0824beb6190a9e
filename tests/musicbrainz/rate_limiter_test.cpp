//===- tests/musicbrainz/rate_limiter_test.cpp - One request a second ----===//
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "musicbrainz/rate_limiter.h"
#include "platform/system/virtual_tick_clock.h"
#include "platform/cancel/blocking_cancel.h"

namespace {

using brisko::platform::VirtualTickClock;

// The virtual time a call of WaitForTurn takes.
std::uint64_t TimedTurn(CRateLimiter& limiter, VirtualTickClock& clock, bool expected = true) {
  const std::uint64_t start = clock.NowMilliseconds();
  EXPECT_EQ(limiter.WaitForTurn(), expected);
  return clock.NowMilliseconds() - start;
}

TEST(RateLimiter, TurnsComeOneIntervalApart) {
  VirtualTickClock clock{5000};
  CRateLimiter limiter{1000, &clock};
  EXPECT_EQ(TimedTurn(limiter, clock), 0u);    // the first goes at once
  EXPECT_EQ(TimedTurn(limiter, clock), 1000u); // the next right after waits the whole interval
  clock.Advance(400);
  EXPECT_EQ(TimedTurn(limiter, clock), 600u);  // only what is left of it
  clock.Advance(1500);
  EXPECT_EQ(TimedTurn(limiter, clock), 0u);    // a turn long after the last goes at once
  EXPECT_EQ(TimedTurn(limiter, clock), 1000u);
}

TEST(RateLimiter, ThreadsTakeTurnsAnIntervalApart) {
  // Three threads ask at once, right after a turn: whoever goes first, the
  // k-th of them does not go before k intervals have passed. The threads'
  // sleeps all move the one virtual clock.
  VirtualTickClock clock{0};
  CRateLimiter limiter{1000, &clock};
  ASSERT_TRUE(limiter.WaitForTurn());
  std::vector<std::uint64_t> starts(3);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < starts.size(); ++i)
    threads.emplace_back([&, i] {
      EXPECT_TRUE(limiter.WaitForTurn());
      starts[i] = clock.NowMilliseconds();
    });
  for (std::thread& t : threads) t.join();
  std::sort(starts.begin(), starts.end());
  for (std::size_t k = 0; k < starts.size(); ++k) EXPECT_GE(starts[k], 1000u * (k + 1));
  // The last turn handed out was at 3000 ms: a fourth caller's is at 4000.
  ASSERT_LT(clock.NowMilliseconds(), 4000u);
  limiter.WaitForTurn();
  EXPECT_EQ(clock.NowMilliseconds(), 4000u);
}

TEST(RateLimiter, ACancelledThreadStopsWaiting) {
  VirtualTickClock clock{0};
  CRateLimiter limiter{1000, &clock};
  ASSERT_TRUE(limiter.WaitForTurn());
  brisko::platform::BlockingCallCancel cancel;
  brisko::platform::BlockingCallScope scope{cancel};
  // The cancel comes while the thread sleeps for its turn.
  clock.SetOnSleep([&](std::uint64_t now) {
    if (now >= 200) cancel.Cancel();
  });
  EXPECT_LE(TimedTurn(limiter, clock, false), 250u);
  clock.SetOnSleep(nullptr);
  // Once cancelled, the thread waits no more at all.
  EXPECT_EQ(TimedTurn(limiter, clock, false), 0u);
}

TEST(RateLimiter, TheProcessWideLimiterRunsOnTheCurrentClock) {
  VirtualTickClock clock{1'000'000'000};
  brisko::platform::ScopedTickClock scoped{clock};
  CRateLimiter& limiter = MusicBrainzRateLimiter();
  EXPECT_EQ(&limiter, &MusicBrainzRateLimiter());
  limiter.WaitForTurn(); // whatever turns other tests took lie far in the past
  EXPECT_EQ(TimedTurn(limiter, clock), 1000u);
}

} // namespace
