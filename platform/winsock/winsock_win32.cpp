//===- platform/winsock/winsock_win32.cpp - select on the tick clock -----===//
//
// Everything else of Windows Sockets is the system's own; select is ours so
// that its waits last virtual time under a test's clock and end when the
// thread is cancelled.
//
//===----------------------------------------------------------------------===//
#include "platform/winsock/winsock.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/system/tick_clock.h"
#include "platform/cancel/socket_cancel_p.h"

namespace winsock {

namespace {

using brisko::platform::CurrentTickClock;
using brisko::platform::PollDescriptors;
using brisko::platform::TickClock;
using brisko::platform::WaitedDescriptor;
namespace cancel = brisko::platform::cancel;

// How often a cancellable thread's wait looks at its cancellation.
constexpr std::uint32_t kCancelLookMs = 20;

int Fail(int code) {
  WSASetLastError(code);
  return SOCKET_ERROR;
}

// Waits for `polled` up to `timeoutMs` (negative: no limit) on the tick
// clock, in short steps for a thread that can be cancelled.
int Wait(std::vector<WaitedDescriptor>& polled, int timeoutMs) {
  if (timeoutMs == 0) return PollDescriptors(polled.data(), polled.size(), 0);
  if (!cancel::Cancellable()) {
    return CurrentTickClock().WaitForDescriptors(
        polled.data(), polled.size(),
        timeoutMs < 0 ? TickClock::kNoTimeLimit : static_cast<std::uint32_t>(timeoutMs));
  }
  std::uint64_t left = timeoutMs < 0 ? UINT64_MAX : static_cast<std::uint64_t>(timeoutMs);
  for (;;) {
    if (cancel::Cancelled()) return SOCKET_ERROR;
    const std::uint32_t step = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, kCancelLookMs));
    const std::uint64_t start = CurrentTickClock().NowMilliseconds();
    const int result = CurrentTickClock().WaitForDescriptors(polled.data(), polled.size(), step);
    if (result != 0 || left == 0) return result;
    const std::uint64_t spent = std::max<std::uint64_t>(CurrentTickClock().NowMilliseconds() - start, step);
    if (left != UINT64_MAX) left -= std::min(left, spent);
    if (left == 0) return cancel::Cancelled() ? SOCKET_ERROR : 0;
  }
}

} // namespace

int select(int /*nfds*/, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
           const timeval* timeout) {
  fd_set* const sets[3] = {readfds, writefds, exceptfds};
  static constexpr short kEvents[3] = {POLLIN, POLLOUT, POLLPRI};
  std::vector<WaitedDescriptor> polled;
  for (int which = 0; which < 3; ++which) {
    if (sets[which] == nullptr) continue;
    if (sets[which]->fd_count > kFdSetSize) return Fail(WSAEINVAL);
    for (u_int i = 0; i < sets[which]->fd_count; ++i)
      polled.push_back(WaitedDescriptor{sets[which]->fd_array[i], kEvents[which], 0});
  }
  // Windows refuses a select with nothing to wait for.
  if (polled.empty()) return Fail(WSAEINVAL);
  int timeoutMs = -1;
  if (timeout != nullptr) {
    if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return Fail(WSAEINVAL);
    const long long ms = static_cast<long long>(timeout->tv_sec) * 1000 +
                         (static_cast<long long>(timeout->tv_usec) + 999) / 1000;
    timeoutMs = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
  }
  if (cancel::Cancelled() || Wait(polled, timeoutMs) < 0) return SOCKET_ERROR;
  if (cancel::Cancelled()) return SOCKET_ERROR;

  // Keep in each set only its ready sockets; the count is over all sets.
  int ready = 0;
  std::size_t next = 0;
  for (int which = 0; which < 3; ++which) {
    if (sets[which] == nullptr) continue;
    u_int kept = 0;
    const u_int count = sets[which]->fd_count;
    for (u_int i = 0; i < count; ++i, ++next) {
      if ((polled[next].revents & kEvents[which]) != 0) sets[which]->fd_array[kept++] = polled[next].fd;
    }
    sets[which]->fd_count = kept;
    ready += static_cast<int>(kept);
  }
  return ready;
}

} // namespace winsock
