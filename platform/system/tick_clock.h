//===- platform/system/tick_clock.h - Tick count and sleep -------*- C++ -*-===//
//
// Stand-in for GetTickCount and Sleep. Both go through one clock object so
// that tests can swap the monotonic host clock for a virtual one: a time-out
// of two seconds then runs instantly and lands on the exact millisecond.
//
// GetTickCount is the low 32 bits of a millisecond count, so it wraps after
// about 49.7 days exactly as the original does; callers must subtract ticks
// as unsigned 32-bit values.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

#include "platform/system/windows_types.h"

namespace brisko::platform {

// The time source behind GetTickCount and Sleep.
class TickClock {
public:
  virtual ~TickClock() = default;
  // Milliseconds since an arbitrary fixed point; never goes backwards.
  virtual std::uint64_t NowMilliseconds() = 0;
  // Blocks the calling thread (or, for a virtual clock, advances time).
  virtual void SleepMilliseconds(std::uint32_t milliseconds) = 0;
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
