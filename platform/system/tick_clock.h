//===- platform/system/tick_clock.h - Tick count and sleep -------*- C++ -*-===//
//
// Stand-in for GetTickCount and Sleep. Both go through one clock object so
// that tests can swap the monotonic host clock for a virtual one: a time-out
// of two seconds then runs instantly and lands on the exact millisecond.
// Timed waits for a descriptor (a socket select with a time-out) go through
// the same object, so that they too last virtual time under a virtual clock
// and still end the moment the descriptor becomes ready.
//
// GetTickCount is the low 32 bits of a millisecond count, so it wraps after
// about 49.7 days exactly as the original does; callers must subtract ticks
// as unsigned 32-bit values.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system/windows_types.h"

namespace brisko::platform {

#ifdef _WIN32
// A socket handle (SOCKET): on Windows only sockets can be waited for.
using WaitedHandle = std::uintptr_t;
#else
using WaitedHandle = int;
#endif

// One descriptor to wait for, as poll() takes it: `events` and `revents`
// hold poll's bits (POLLIN, POLLOUT, ...; on Windows the same names of
// <winsock2.h>, of which POLLIN, POLLOUT and POLLPRI are served, as
// select's read, write and except sets).
struct WaitedDescriptor {
  WaitedHandle fd;
  short events;
  short revents;
};

// poll() on the host (select on Windows), retried after a signal with the time that is left:
// the count of descriptors with events, 0 when `timeoutMs` passed (a
// negative time-out waits without limit), -1 with errno set on failure.
int PollDescriptors(WaitedDescriptor* descriptors, std::size_t count, int timeoutMs);

// The time source behind GetTickCount and Sleep.
class TickClock {
public:
  virtual ~TickClock() = default;
  // Milliseconds since an arbitrary fixed point; never goes backwards.
  virtual std::uint64_t NowMilliseconds() = 0;
  // Blocks the calling thread (or, for a virtual clock, advances time).
  virtual void SleepMilliseconds(std::uint32_t milliseconds) = 0;
  // Waits until one of the descriptors has an event it asks for, or
  // `milliseconds` pass (kNoTimeLimit: without limit); the result is that of
  // PollDescriptors. Returns as soon as a descriptor is ready.
  virtual int WaitForDescriptors(WaitedDescriptor* descriptors, std::size_t count,
                                 std::uint32_t milliseconds) = 0;

  static constexpr std::uint32_t kNoTimeLimit = 0xFFFFFFFFu;
};

// The host's monotonic clock (CLOCK_MONOTONIC and nanosleep; on Windows
// GetTickCount64 and the system's Sleep).
TickClock& SystemTickClock();

// The clock that GetTickCount and Sleep use now.
TickClock& CurrentTickClock();

// Test hook: makes `clock` the current clock; nullptr restores the system
// clock. The caller keeps ownership and must restore before `clock` dies.
void SetTickClockForTest(TickClock* clock);

// GetTickCount and Sleep on the current clock: what the two stand for on
// Windows (see below), and what the stand-ins elsewhere call.
DWORD TickCountOfCurrentClock();
void SleepOnCurrentClock(DWORD milliseconds);

} // namespace brisko::platform

#ifdef _WIN32
// <windows.h> has GetTickCount and Sleep already, and they read the
// system's clock, which a test cannot replace. Where this header is
// included, the two calls go to the current clock instead; with no test
// clock installed that is the system's tick count and Sleep all the same.
#define GetTickCount() (::brisko::platform::TickCountOfCurrentClock())
#define Sleep(milliseconds) (::brisko::platform::SleepOnCurrentClock(milliseconds))
#else
// GetTickCount: milliseconds of the current clock, truncated to 32 bits.
DWORD GetTickCount();

// Sleep: suspends the calling thread for `milliseconds` on the current clock.
void Sleep(DWORD milliseconds);
#endif
