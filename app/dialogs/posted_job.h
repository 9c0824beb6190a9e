//===- app/dialogs/posted_job.h - A job off the window's thread, its outcome posted -*- C++ -*-===//
//
// Runs a job that may wait for a drive (a disc ID's read, a submission's
// reads of the disc) on a thread of the job's own, and posts a message to
// the window when it is done, with the job's number as its WPARAM; the
// window then takes the outcome on its own thread. A drive spinning up,
// or a slow one, keeps only that thread waiting: the window never waits
// for a drive.
//
// Only the newest job's outcome is ever taken: one started earlier, or
// abandoned, ends unseen. A job is never waited for while the window
// lives: a thread whose job has marked itself ended (its last act, after
// posting its message) is joined when the next job starts or an outcome
// is taken, which waits only for it to return; the rest are joined as the
// object goes, which delays only the program's end.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/afx/afxwin.h"

template <class Outcome>
class CPostedJob {
public:
  // Each job posts `message` at its end, with the job's number as its WPARAM.
  explicit CPostedJob(UINT message) : m_message(message) {}
  // Waits for the jobs still running.
  ~CPostedJob() {
    for (Thread& running : m_threads) running.thread.join();
  }
  CPostedJob(const CPostedJob&) = delete;
  CPostedJob& operator=(const CPostedJob&) = delete;

  // Runs `job` on a thread of its own for the window `notify`; a job still
  // running is abandoned. The job works on what it holds (copies, never
  // the window's members).
  void Start(HWND notify, std::function<Outcome()> job) {
    JoinEnded();
    // Room for the thread before it starts: a joinable thread dropped by a
    // failed growth of the list would end the program.
    m_threads.reserve(m_threads.size() + 1);
    auto state = std::make_shared<State>();
    const WPARAM number = ++m_number;
    std::thread thread([state, job = std::move(job), number, notify, message = m_message] {
      Outcome outcome = job();
      {
        std::lock_guard lock{state->mutex};
        state->outcome.emplace(std::move(outcome));
      }
      ::PostMessage(notify, message, number, 0);
      state->ended.store(true);
    });
    m_threads.push_back({state, std::move(thread)});
    m_newest = std::move(state);
  }
  // Abandons the job still running, if any: its outcome is never taken.
  void Abandon() {
    ++m_number; // no job has this number yet: every outcome still to come is stale
    m_newest.reset();
  }
  // Whether the newest job's outcome is yet to be taken.
  bool Waiting() const { return m_newest != nullptr; }
  // With the message of job `number`: the outcome when it is the newest
  // job's, which is then no longer waited for; nothing for any other.
  std::optional<Outcome> Take(WPARAM number) {
    if (number != m_number || !m_newest) return std::nullopt;
    std::optional<Outcome> outcome;
    {
      std::lock_guard lock{m_newest->mutex};
      outcome = std::move(m_newest->outcome);
    }
    m_newest.reset();
    JoinEnded();
    return outcome;
  }
  // How many jobs' threads have yet to end.
  std::size_t Running() const {
    return static_cast<std::size_t>(std::count_if(m_threads.begin(), m_threads.end(),
                                                  [](const Thread& t) { return !t.state->ended.load(); }));
  }

private:
  // One job's outcome, shared with its thread.
  struct State {
    std::mutex mutex;
    std::optional<Outcome> outcome;
    std::atomic<bool> ended{false};
  };
  struct Thread {
    std::shared_ptr<State> state;
    std::thread thread;
  };
  // Joins the threads of ended jobs.
  void JoinEnded() {
    const auto ended = std::stable_partition(m_threads.begin(), m_threads.end(),
                                             [](const Thread& t) { return !t.state->ended.load(); });
    for (auto it = ended; it != m_threads.end(); ++it) it->thread.join();
    m_threads.erase(ended, m_threads.end());
  }

  const UINT m_message;
  WPARAM m_number = 0;
  std::shared_ptr<State> m_newest;
  std::vector<Thread> m_threads;
};
