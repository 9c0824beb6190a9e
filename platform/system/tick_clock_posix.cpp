//===- platform/system/tick_clock_posix.cpp - Tick count and sleep -------===//
//
// The system clock rests on CLOCK_MONOTONIC, which, like the Windows tick
// count, does not jump when the wall-clock time is changed.
//
//===----------------------------------------------------------------------===//
#include "platform/system/tick_clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace brisko::platform {
namespace {

class PosixTickClock final : public TickClock {
public:
  std::uint64_t NowMilliseconds() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  }

  void SleepMilliseconds(std::uint32_t milliseconds) override {
    timespec left{static_cast<time_t>(milliseconds / 1000u),
                  static_cast<long>(milliseconds % 1000u) * 1000000L};
    // A signal handler may cut the sleep short; sleep out the remainder.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
};

std::atomic<TickClock*> g_testClock{nullptr};

} // namespace

TickClock& SystemTickClock() {
  static PosixTickClock clock;
  return clock;
}

TickClock& CurrentTickClock() {
  TickClock* clock = g_testClock.load(std::memory_order_acquire);
  return clock != nullptr ? *clock : SystemTickClock();
}

void SetTickClockForTest(TickClock* clock) {
  g_testClock.store(clock, std::memory_order_release);
}

} // namespace brisko::platform

DWORD GetTickCount() {
  return static_cast<DWORD>(brisko::platform::CurrentTickClock().NowMilliseconds());
}

void Sleep(DWORD milliseconds) {
  brisko::platform::CurrentTickClock().SleepMilliseconds(milliseconds);
}
