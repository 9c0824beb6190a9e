//===- tests/platform/tick_clock_test.cpp ---------------------------------===//
#include "platform/system/tick_clock.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <vector>

#include "platform/system/virtual_tick_clock.h"

namespace {

using brisko::platform::CurrentTickClock;
using brisko::platform::ScopedTickClock;
using brisko::platform::SystemTickClock;
using brisko::platform::VirtualTickClock;
using brisko::platform::WaitedDescriptor;

// A pipe whose read end a wait watches; closed with the object.
class Pipe {
public:
  // EXPECT, because gtest's ASSERT macros can't be used in a constructor.
  Pipe() { EXPECT_EQ(::pipe(m_fds), 0); }
  ~Pipe() {
    ::close(m_fds[0]);
    ::close(m_fds[1]);
  }
  // A copy would close the same two descriptors a second time.
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  // Nothing in these tests reads the byte back, so after one write the pipe stays readable.
  void Write() { EXPECT_EQ(::write(m_fds[1], "x", 1), 1); }
  // Holds only the descriptor's number, so the Pipe must outlive the wait.
  WaitedDescriptor Readable() const { return WaitedDescriptor{m_fds[0], POLLIN, 0}; }

private:
  int m_fds[2] = {-1, -1};
};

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
  // Starts at 4294966296, which is 1000 short of the wrap. After 2250 ms the count is 1250, and
  // 1250 - 4294966296 in 32 bits is 2250 again.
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
  // A sleep of 0 moves no time but still counts as a sleep and runs the hook, which is why 1250
  // appears twice below.
  Sleep(0);
  Sleep(250);
  // Advance moves the time alone: the hook isn't run, and neither the sleep count nor the total
  // changes.
  clock.Advance(10);
  EXPECT_EQ(GetTickCount(), 1510u);
  EXPECT_EQ(clock.SleepCount(), 3u);
  EXPECT_EQ(clock.SleptTotal(), 500u);
  EXPECT_EQ(wakeUps, (std::vector<std::uint64_t>{1250, 1250, 1500}));
}

TEST(TickClock, ScopedClockRestoresTheSystemClock) {
  {
    // Declared before the scope object, so the clock is uninstalled before it is destroyed.
    VirtualTickClock clock;
    ScopedTickClock installed{clock};
    EXPECT_EQ(&CurrentTickClock(), &clock);
  }
  EXPECT_EQ(&CurrentTickClock(), &SystemTickClock());
}

TEST(TickClock, AVirtualWaitThatNothingEndsLastsItsTimeAndLetsTheHookActEachMillisecond) {
  VirtualTickClock clock{1000};
  std::vector<std::uint64_t> moments;
  clock.SetOnSleep([&](std::uint64_t now) { moments.push_back(now); });
  Pipe pipe;
  WaitedDescriptor watched = pipe.Readable();
  // A wait of 3 ms runs the hook four times, as both ends count. The hook is shared with Sleep,
  // but the counters are separate: the wait leaves SleepCount at 0.
  EXPECT_EQ(clock.WaitForDescriptors(&watched, 1, 3), 0);
  EXPECT_EQ(clock.NowMilliseconds(), 1003u);
  // First at the moment the wait begins, then after every millisecond.
  EXPECT_EQ(moments, (std::vector<std::uint64_t>{1000, 1001, 1002, 1003}));
  EXPECT_EQ(clock.WaitCount(), 1u);
  EXPECT_EQ(clock.WaitedTotal(), 3u);
  EXPECT_EQ(clock.SleepCount(), 0u);
}

TEST(TickClock, AVirtualWaitEndsAtTheMomentTheDescriptorBecomesReady) {
  struct TestCase {
    std::uint64_t writeAt; // virtual moment the hook makes the pipe readable
    std::uint64_t endsAt;
    int result;
  };
  const TestCase cases[] = {
      {1000, 1000, 1}, // at once: no time passes
      {1001, 1001, 1},
      {1137, 1137, 1},
      {1250, 1250, 1}, // the last moment of the wait still counts
      {1251, 1250, 0},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.writeAt);
    VirtualTickClock clock{1000};
    Pipe pipe;
    // The hook sees each millisecond once, so the byte is written at most once. With 1251 it is
    // never written: the wait of 250 ms ends at 1250 with result 0.
    clock.SetOnSleep([&](std::uint64_t now) {
      if (now == c.writeAt) pipe.Write();
    });
    WaitedDescriptor watched = pipe.Readable();
    EXPECT_EQ(clock.WaitForDescriptors(&watched, 1, 250), c.result);
    EXPECT_EQ(clock.NowMilliseconds(), c.endsAt);
    EXPECT_EQ(watched.revents & POLLIN, c.result == 1 ? POLLIN : 0);
  }
}

// The descriptor is looked at before the hook first runs. In the test above the row for 1000 does
// run the hook, because there the hook itself makes the pipe readable.
TEST(TickClock, AVirtualWaitOnAReadyDescriptorNeitherWaitsNorRunsTheHook) {
  VirtualTickClock clock{1000};
  int hooks = 0;
  clock.SetOnSleep([&](std::uint64_t) { ++hooks; });
  Pipe pipe;
  pipe.Write();
  WaitedDescriptor watched = pipe.Readable();
  EXPECT_EQ(clock.WaitForDescriptors(&watched, 1, 250), 1);
  EXPECT_EQ(clock.NowMilliseconds(), 1000u);
  EXPECT_EQ(hooks, 0);
}

TEST(TickClock, TheSystemClockWaitsWithPoll) {
  Pipe pipe;
  WaitedDescriptor watched = pipe.Readable();
  // A limit of 0 only looks and returns at once, so the empty pipe gives 0 without slowing the
  // test.
  EXPECT_EQ(SystemTickClock().WaitForDescriptors(&watched, 1, 0), 0);
  EXPECT_EQ(brisko::platform::PollDescriptors(&watched, 1, 0), 0);
  pipe.Write();
  // Ready: no wait however long the limit.
  EXPECT_EQ(SystemTickClock().WaitForDescriptors(&watched, 1,
                                                 brisko::platform::TickClock::kNoTimeLimit),
            1);
  EXPECT_EQ(watched.revents & POLLIN, POLLIN);
  WaitedDescriptor closed{-1, POLLIN, 0}; // poll ignores a negative descriptor
  EXPECT_EQ(brisko::platform::PollDescriptors(&closed, 1, 0), 0);
}

TEST(TickClock, SystemClockNeverGoesBackwards) {
  brisko::platform::TickClock& clock = SystemTickClock();
  std::uint64_t previous = clock.NowMilliseconds();
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t now = clock.NowMilliseconds();
    // Equal readings are allowed, since many calls fall within one millisecond. ASSERT stops at
    // the first step back instead of reporting it again on later rounds.
    ASSERT_GE(now, previous);
    previous = now;
  }
}

} // namespace
