//===- platform/system/virtual_tick_clock.h - Clock for tests ----*- C++ -*-===//
//
// A clock whose time moves only when told to: Sleep advances it at once by
// the requested amount, Advance moves it from a test. An optional hook runs
// after each Sleep, so a test can make something happen at a given virtual
// moment (a peer's next piece of data, say). Install it with ScopedTickClock.
//
//===----------------------------------------------------------------------===//
#pragma once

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

  // Moves the clock forward without counting a sleep.
  void Advance(std::uint64_t milliseconds) {
    std::lock_guard lock{m_mutex};
    m_now += milliseconds;
  }

  // Runs after every Sleep with the new time.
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

private:
  std::mutex m_mutex;
  std::uint64_t m_now;
  std::uint64_t m_sleepCount = 0;
  std::uint64_t m_sleptTotal = 0;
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
