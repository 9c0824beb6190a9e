//===- musicbrainz/rate_limiter.h - One request a second ----------*- C++ -*-===//
//
// The web service allows a client one request a second and answers 503 to
// more. Every MusicBrainz request of the process first takes its turn from
// one limiter, so that lookups that follow each other quickly (a disc
// changed, 取得 pressed twice, a command line run in a loop within one
// process) never exceed that. Turns are handed out in order of asking,
// `interval` apart; a thread waits for its own.
//
// The limiter reads time from a TickClock (by default whichever clock
// GetTickCount uses), so that tests run it on a virtual clock.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/system/tick_clock.h"

class CRateLimiter {
public:
  // `clock` nullptr: the current tick clock at each call.
  explicit CRateLimiter(std::uint32_t intervalMs, brisko::platform::TickClock* clock = nullptr);

  // Waits until the calling thread's turn has come. False, without waiting
  // on, when the thread's blocking work is cancelled in the meantime
  // (brisko::platform::CurrentThreadCancelled, looked at every 50 ms); the turn is
  // then spent.
  bool WaitForTurn();

private:
  brisko::platform::TickClock& Clock() const;

  std::mutex m_mutex;
  const std::uint32_t m_intervalMs;
  brisko::platform::TickClock* const m_clock;
  bool m_anyTurn = false;
  std::uint64_t m_nextTurn = 0;
};

// The limiter of every MusicBrainz request of the process: the one piece of
// state shared process-wide, as the service counts requests per client.
CRateLimiter& MusicBrainzRateLimiter();
