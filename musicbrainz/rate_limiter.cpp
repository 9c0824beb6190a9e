//===- musicbrainz/rate_limiter.cpp - One request a second ---------------===//
#include "musicbrainz/rate_limiter.h"

#include <algorithm>

#include "musicbrainz/musicbrainz_settings.h"
#include "platform/cancel/blocking_cancel.h"

namespace {

// How long one sleep of a waiting thread lasts before it looks again
// whether its work has been cancelled.
constexpr std::uint64_t kCancelPollMs = 50;

} // namespace

CRateLimiter::CRateLimiter(std::uint32_t intervalMs, brisko::platform::TickClock* clock)
    : m_intervalMs{intervalMs}, m_clock{clock} {}

// Without a clock of its own the limiter asks for the current one on each call, so a clock
// replaced later is picked up.
brisko::platform::TickClock& CRateLimiter::Clock() const {
  return m_clock != nullptr ? *m_clock : brisko::platform::CurrentTickClock();
}

bool CRateLimiter::WaitForTurn() {
  if (brisko::platform::CurrentThreadCancelled()) return false;
  brisko::platform::TickClock& clock = Clock();
  std::uint64_t turn = 0;
  {
    // The lock covers only the booking of a turn. Sleeping happens after it is released, so other
    // threads can book later turns meanwhile.
    std::lock_guard lock{m_mutex};
    const std::uint64_t now = clock.NowMilliseconds();
    // Idle time saves up no turns. With an interval of 1000, calls at 5000 and 5200 get turns 5000
    // and 6000, and a call at 9000 goes at once.
    turn = m_anyTurn ? std::max(now, m_nextTurn) : now;
    m_anyTurn = true;
    m_nextTurn = turn + m_intervalMs;
  }
  for (std::uint64_t now = clock.NowMilliseconds(); now < turn; now = clock.NowMilliseconds()) {
    if (brisko::platform::CurrentThreadCancelled()) return false;
    clock.SleepMilliseconds(static_cast<std::uint32_t>(std::min(turn - now, kCancelPollMs)));
  }
  // Catches a cancel that came during the last sleep.
  return !brisko::platform::CurrentThreadCancelled();
}

CRateLimiter& MusicBrainzRateLimiter() {
  static CRateLimiter limiter{kMusicBrainzRequestIntervalMs};
  return limiter;
}
