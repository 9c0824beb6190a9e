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

// One descriptor to wait for, as poll() takes it: `events` and `revents`
// hold poll's bits (POLLIN, POLLOUT, ...).
struct WaitedDescriptor {
  int fd;
  short events;
  short revents;
};

// poll() on the host, retried after a signal with the time that is left:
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

// The host's monotonic clock (CLOCK_MONOTONIC and nanosleep).
TickClock& SystemTickClock();

// The clock that GetTickCount and Sleep use now.
TickClock& CurrentTickClock();

// Test hook: makes `clock` the current clock; nullptr restores the system
// clock. The caller keeps ownership and must restore before `clock` dies.
void SetTickClockForTest(TickClock* clock);

} // namespace brisko::platform

// GetTickCount: milliseconds of the current clock, truncated to 32 bits.
DWORD GetTickCount();

// Sleep: suspends the calling thread for `milliseconds` on the current clock.
void Sleep(DWORD milliseconds);
