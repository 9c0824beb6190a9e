//===- platform/system/tick_clock_posix.cpp - Tick count and sleep -------===//
//
// The system clock rests on CLOCK_MONOTONIC, which, like the Windows tick
// count, does not jump when the wall-clock time is changed.
//
//===----------------------------------------------------------------------===//
#include "platform/system/tick_clock.h"

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <ctime>
#include <vector>

namespace brisko::platform {

namespace {

std::uint64_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

class PosixTickClock final : public TickClock {
public:
  std::uint64_t NowMilliseconds() override { return MonotonicMilliseconds(); }

  void SleepMilliseconds(std::uint32_t milliseconds) override {
    timespec left{static_cast<time_t>(milliseconds / 1000u),
                  static_cast<long>(milliseconds % 1000u) * 1000000L};
    // A signal handler may cut the sleep short; sleep out the remainder.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }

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

int PollDescriptors(WaitedDescriptor* descriptors, std::size_t count, int timeoutMs) {
  std::vector<pollfd> polled(count);
  for (std::size_t i = 0; i < count; ++i)
    polled[i] = pollfd{descriptors[i].fd, descriptors[i].events, 0};
  const std::uint64_t deadline =
      MonotonicMilliseconds() + static_cast<std::uint64_t>(timeoutMs > 0 ? timeoutMs : 0);
  for (int wait = timeoutMs;;) {
    const int result = ::poll(polled.data(), polled.size(), wait);
    if (result >= 0) {
      for (std::size_t i = 0; i < count; ++i) descriptors[i].revents = polled[i].revents;
      return result;
    }
    if (errno != EINTR) return result;
    // A signal cut the wait short: wait out what is left of it.
    if (timeoutMs > 0) {
      const std::uint64_t now = MonotonicMilliseconds();
      wait = now >= deadline ? 0 : static_cast<int>(deadline - now);
    }
  }
}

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
