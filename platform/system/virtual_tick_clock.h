//===- platform/system/virtual_tick_clock.h - Clock for tests ----*- C++ -*-===//
//
// A clock whose time moves only when told to: Sleep advances it at once by
// the requested amount, Advance moves it from a test. An optional hook runs
// after each Sleep, so a test can make something happen at a given virtual
// moment (a peer's next piece of data, say). Install it with ScopedTickClock.
//
// A timed wait for descriptors (a select with a time-out) polls them
// without blocking, lets the hook act at the current moment, and then
// advances one millisecond at a time, running the hook after each step,
// until a descriptor is ready or the time is up. A peer that the hook
// drives thus ends the wait at the very millisecond at which it sends,
// closes or accepts, and a wait that nothing ends lasts exactly its time.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/system/tick_clock.h"

namespace brisko::platform {

class VirtualTickClock final : public TickClock {
public:
  explicit VirtualTickClock(std::uint64_t start = 0) : m_now{start} {}

  std::uint64_t NowMilliseconds() override {
    std::lock_guard lock{m_mutex};
    return m_now;
  }

  void SleepMilliseconds(std::uint32_t milliseconds) override {
    std::function<void(std::uint64_t)> hook;
    std::uint64_t now = 0;
    {
      std::lock_guard lock{m_mutex};
      m_now += milliseconds;
      m_sleepCount += 1;
      m_sleptTotal += milliseconds;
      now = m_now;
      hook = m_onSleep;
    }
    if (hook) hook(now);
  }

  int WaitForDescriptors(WaitedDescriptor* descriptors, std::size_t count,
                         std::uint32_t milliseconds) override {
    std::uint32_t waited = 0;
    int ready = PollDescriptors(descriptors, count, 0);
    if (ready == 0) {
      RunHook(NowMilliseconds()); // a peer may act at this very moment
      while ((ready = PollDescriptors(descriptors, count, 0)) == 0 && waited < milliseconds) {
        std::uint64_t now = 0;
        {
          std::lock_guard lock{m_mutex};
          now = ++m_now;
        }
        ++waited;
        RunHook(now);
      }
    }
    std::lock_guard lock{m_mutex};
    m_waitCount += 1;
    m_waitedTotal += waited;
    return ready;
  }

  // Moves the clock forward without counting a sleep.
  void Advance(std::uint64_t milliseconds) {
    std::lock_guard lock{m_mutex};
    m_now += milliseconds;
  }

  // Runs after every Sleep with the new time, and at every moment of a
  // timed wait (see above).
  void SetOnSleep(std::function<void(std::uint64_t)> hook) {
    std::lock_guard lock{m_mutex};
    m_onSleep = std::move(hook);
  }

  std::uint64_t SleepCount() {
    std::lock_guard lock{m_mutex};
    return m_sleepCount;
  }

  std::uint64_t SleptTotal() {
    std::lock_guard lock{m_mutex};
    return m_sleptTotal;
  }

  // Timed waits for descriptors so far, and the virtual time they took.
  std::uint64_t WaitCount() {
    std::lock_guard lock{m_mutex};
    return m_waitCount;
  }

  std::uint64_t WaitedTotal() {
    std::lock_guard lock{m_mutex};
    return m_waitedTotal;
  }

private:
  void RunHook(std::uint64_t now) {
    std::function<void(std::uint64_t)> hook;
    {
      std::lock_guard lock{m_mutex};
      hook = m_onSleep;
    }
    if (hook) hook(now);
  }

  std::mutex m_mutex;
  std::uint64_t m_now;
  std::uint64_t m_sleepCount = 0;
  std::uint64_t m_sleptTotal = 0;
  std::uint64_t m_waitCount = 0;
  std::uint64_t m_waitedTotal = 0;
  std::function<void(std::uint64_t)> m_onSleep;
};

// Installs a clock for the lifetime of the object, then restores the system one.
class ScopedTickClock {
public:
  explicit ScopedTickClock(TickClock& clock) { SetTickClockForTest(&clock); }
  ~ScopedTickClock() { SetTickClockForTest(nullptr); }
  ScopedTickClock(const ScopedTickClock&) = delete;
  ScopedTickClock& operator=(const ScopedTickClock&) = delete;
};

} // namespace brisko::platform
