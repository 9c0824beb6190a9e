//===- platform/system/tick_clock_win32.cpp - Tick count and sleep -------===//
//
// The system clock is the 64-bit tick count, which does not wrap and, like
// CLOCK_MONOTONIC, does not jump when the wall-clock time is changed. Waits
// for sockets go through the system's select.
//
//===----------------------------------------------------------------------===//
#include <winsock2.h>

#include "platform/system/tick_clock.h"

#include <cstddef>

#include "platform/system/tick_clock_host_p.h"

namespace brisko::platform {

std::uint64_t HostMilliseconds() { return ::GetTickCount64(); }

// The system's own Sleep: the header's macro is for callers, not for the
// clock behind it.
void HostSleep(std::uint32_t milliseconds) { (::Sleep)(milliseconds); }

int PollDescriptors(WaitedDescriptor* descriptors, std::size_t count, int timeoutMs) {
  if (count == 0) {
    // select refuses an empty set; poll() would just wait.
    if (timeoutMs != 0) (::Sleep)(timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
    return 0;
  }
  // The system's select rather than WSAPoll: only select reports a failed
  // non-blocking connect (in its "except" set) on every Windows version.
  // POLLIN asks for the read set, POLLOUT the write set, POLLPRI the except set.
  ::fd_set sets[3];
  for (::fd_set& set : sets) set.fd_count = 0;
  static constexpr short kEvents[3] = {POLLIN, POLLOUT, POLLPRI};
  for (std::size_t i = 0; i < count; ++i) {
    descriptors[i].revents = 0;
    for (int which = 0; which < 3; ++which) {
      if ((descriptors[i].events & kEvents[which]) == 0) continue;
      if (sets[which].fd_count == FD_SETSIZE) {
        ::WSASetLastError(WSAEINVAL);
        return -1;
      }
      sets[which].fd_array[sets[which].fd_count++] = static_cast<SOCKET>(descriptors[i].fd);
    }
  }
  ::timeval wait{timeoutMs / 1000, timeoutMs % 1000 * 1000};
  // select is not cut short by signals, so one call waits the whole time.
  const int result = ::select(0, sets[0].fd_count > 0 ? &sets[0] : nullptr,
                              sets[1].fd_count > 0 ? &sets[1] : nullptr,
                              sets[2].fd_count > 0 ? &sets[2] : nullptr, timeoutMs < 0 ? nullptr : &wait);
  if (result <= 0) return result == SOCKET_ERROR ? -1 : 0;
  int ready = 0;
  for (std::size_t i = 0; i < count; ++i) {
    for (int which = 0; which < 3; ++which) {
      const SOCKET s = static_cast<SOCKET>(descriptors[i].fd);
      if ((descriptors[i].events & kEvents[which]) != 0 && ::__WSAFDIsSet(s, &sets[which]))
        descriptors[i].revents = static_cast<short>(descriptors[i].revents | kEvents[which]);
    }
    if (descriptors[i].revents != 0) ++ready;
  }
  return ready;
}

} // namespace brisko::platform
