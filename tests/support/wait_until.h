//===- tests/support/wait_until.h - Waiting for an event, with a ceiling -*- C++ -*-===//
//
// Tests wait for what they expect to happen (a report, a pending connect,
// a label's new text), never for a fixed time. The wait ends as soon as
// the condition holds; the ceiling is reached only when something is
// wrong, and is generous because the tests run in sanitizer builds on
// loaded machines. Reaching it records a failure that names the wait and
// the line it is on, and the test goes on, so that its other checks and
// the program's output still show.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <source_location>
#include <string>
#include <thread>

namespace brisko::test {

inline constexpr std::chrono::seconds kWaitCeiling{120};

// Checks `condition`, runs `step` (a short sleep, or a round of event
// handling) while it does not hold; true once it holds, false (and a
// failure recorded) when the ceiling has passed first.
inline bool WaitUntil(const std::function<bool()>& condition, const std::function<void()>& step,
                      const std::string& what,
                      std::source_location where = std::source_location::current()) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitCeiling;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
          << "waited " << kWaitCeiling.count() << " s for "
          << (what.empty() ? std::string("the condition of this wait") : what)
          << "; it did not come";
      return false;
    }
    step();
  }
  return true;
}

// The same, sleeping a millisecond between checks (for tests whose events
// come from other threads).
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::source_location where = std::source_location::current()) {
  return WaitUntil(condition, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); },
                   "", where);
}

} // namespace brisko::test
