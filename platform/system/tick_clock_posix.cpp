//===- platform/system/tick_clock_posix.cpp - Tick count and sleep -------===//
//
// The system clock rests on CLOCK_MONOTONIC, which, like the Windows tick
// count, does not jump when the wall-clock time is changed.
//
//===----------------------------------------------------------------------===//
#include "platform/system/tick_clock.h"

#include <poll.h>

#include <cerrno>
#include <cstddef>
#include <ctime>
#include <vector>

#include "platform/system/tick_clock_host_p.h"

namespace brisko::platform {

std::uint64_t HostMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

void HostSleep(std::uint32_t milliseconds) {
  timespec left{static_cast<time_t>(milliseconds / 1000u), static_cast<long>(milliseconds % 1000u) * 1000000L};
  // A signal handler may cut the sleep short; sleep out the remainder.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

int PollDescriptors(WaitedDescriptor* descriptors, std::size_t count, int timeoutMs) {
  std::vector<pollfd> polled(count);
  for (std::size_t i = 0; i < count; ++i)
    polled[i] = pollfd{descriptors[i].fd, descriptors[i].events, 0};
  const std::uint64_t deadline =
      HostMilliseconds() + static_cast<std::uint64_t>(timeoutMs > 0 ? timeoutMs : 0);
  for (int wait = timeoutMs;;) {
    const int result = ::poll(polled.data(), polled.size(), wait);
    if (result >= 0) {
      for (std::size_t i = 0; i < count; ++i) descriptors[i].revents = polled[i].revents;
      return result;
    }
    if (errno != EINTR) return result;
    // A signal cut the wait short: wait out what is left of it.
    if (timeoutMs > 0) {
      const std::uint64_t now = HostMilliseconds();
      wait = now >= deadline ? 0 : static_cast<int>(deadline - now);
    }
  }
}

} // namespace brisko::platform

DWORD GetTickCount() { return brisko::platform::TickCountOfCurrentClock(); }

void Sleep(DWORD milliseconds) { brisko::platform::SleepOnCurrentClock(milliseconds); }
