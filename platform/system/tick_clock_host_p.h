//===- platform/system/tick_clock_host_p.h - The host's clock calls -*- C++ -*-===//
//
// What the system clock is made of on each host: a monotonic millisecond
// count and a sleep (tick_clock_posix.cpp, tick_clock_win32.cpp; the wait for
// descriptors is PollDescriptors, in the same files).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

namespace brisko::platform {

// Milliseconds of a clock that never jumps with the wall-clock time.
std::uint64_t HostMilliseconds();

// Sleeps the whole of `milliseconds`.
void HostSleep(std::uint32_t milliseconds);

} // namespace brisko::platform
