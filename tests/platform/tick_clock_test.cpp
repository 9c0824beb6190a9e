//===- tests/platform/tick_clock_test.cpp ---------------------------------===//
#include "platform/system/tick_clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/system/virtual_tick_clock.h"

namespace {

using brisko::platform::CurrentTickClock;
using brisko::platform::ScopedTickClock;
using brisko::platform::SystemTickClock;
using brisko::platform::VirtualTickClock;

TEST(TickClock, GetTickCountIsTheLow32BitsOfTheClock) {
  struct TestCase {
    std::uint64_t now;
    DWORD expected;
  };
  static const TestCase cases[] = {
      {0, 0u},
      {4294967295ull, 0xFFFFFFFFu},
      {4294967296ull, 0u},
      {4294967296ull + 1500, 1500u},
      {3 * 4294967296ull + 7, 7u},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.now);
    VirtualTickClock clock{c.now};
    ScopedTickClock installed{clock};
    EXPECT_EQ(GetTickCount(), c.expected);
  }
}

TEST(TickClock, ElapsedTicksSurviveTheWrap) {
  // Callers measure time-outs as unsigned differences of two tick counts;
  // across the wrap after 49.7 days that must still give the true interval.
  VirtualTickClock clock{0xFFFFFFFFull - 999};
  ScopedTickClock installed{clock};
  const DWORD start = GetTickCount();
  Sleep(250);
  Sleep(2000);
  const DWORD end = GetTickCount();
  EXPECT_LT(end, start) << "the counter should have wrapped";
  EXPECT_EQ(static_cast<DWORD>(end - start), 2250u);
}

TEST(TickClock, SleepAdvancesTheVirtualClockAndRunsTheHook) {
  VirtualTickClock clock{1000};
  std::vector<std::uint64_t> wakeUps;
  clock.SetOnSleep([&](std::uint64_t now) { wakeUps.push_back(now); });
  ScopedTickClock installed{clock};
  Sleep(250);
  Sleep(0);
  Sleep(250);
  clock.Advance(10);
  EXPECT_EQ(GetTickCount(), 1510u);
  EXPECT_EQ(clock.SleepCount(), 3u);
  EXPECT_EQ(clock.SleptTotal(), 500u);
  EXPECT_EQ(wakeUps, (std::vector<std::uint64_t>{1250, 1250, 1500}));
}

TEST(TickClock, ScopedClockRestoresTheSystemClock) {
  {
    VirtualTickClock clock;
    ScopedTickClock installed{clock};
    EXPECT_EQ(&CurrentTickClock(), &clock);
  }
  EXPECT_EQ(&CurrentTickClock(), &SystemTickClock());
}

TEST(TickClock, SystemClockNeverGoesBackwards) {
  brisko::platform::TickClock& clock = SystemTickClock();
  std::uint64_t previous = clock.NowMilliseconds();
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t now = clock.NowMilliseconds();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

} // namespace
