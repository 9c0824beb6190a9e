//===- platform/system/tick_clock.cpp - The clock in force ---------------===//
//
// The system's clock (its time, sleep and descriptor wait from the host's
// own calls in tick_clock_posix.cpp or tick_clock_win32.cpp), and the test
// clock that replaces it while a test sets one.
//
//===----------------------------------------------------------------------===//
#include "platform/system/tick_clock.h"

#include <atomic>
#include <climits>

#include "platform/system/tick_clock_host_p.h"

namespace brisko::platform {

namespace {

class HostTickClock final : public TickClock {
public:
  std::uint64_t NowMilliseconds() override { return HostMilliseconds(); }

  void SleepMilliseconds(std::uint32_t milliseconds) override { HostSleep(milliseconds); }

  int WaitForDescriptors(WaitedDescriptor* descriptors, std::size_t count,
                         std::uint32_t milliseconds) override {
    const int timeoutMs =
        milliseconds == kNoTimeLimit || milliseconds > static_cast<std::uint32_t>(INT_MAX)
            ? -1
            : static_cast<int>(milliseconds);
    return PollDescriptors(descriptors, count, timeoutMs);
  }
};

std::atomic<TickClock*> g_testClock{nullptr};

} // namespace

TickClock& SystemTickClock() {
  static HostTickClock clock;
  return clock;
}

TickClock& CurrentTickClock() {
  TickClock* clock = g_testClock.load(std::memory_order_acquire);
  return clock != nullptr ? *clock : SystemTickClock();
}

void SetTickClockForTest(TickClock* clock) {
  g_testClock.store(clock, std::memory_order_release);
}

DWORD TickCountOfCurrentClock() { return static_cast<DWORD>(CurrentTickClock().NowMilliseconds()); }

void SleepOnCurrentClock(DWORD milliseconds) { CurrentTickClock().SleepMilliseconds(milliseconds); }

} // namespace brisko::platform
