//===- app/dialogs/disc_id_reader.h - The disc ID read off the window's thread -*- C++ -*-===//
//
// Reads the disc ID of a drive (CCddbClient::GetDiscId: the drive's table
// of contents, through MCI on Windows) on a thread of the read's own, and
// posts a message to the window when it is done; the window then takes the
// answer on its own thread. A drive spinning up, or a slow one, keeps only
// that thread waiting. Only the newest read's answer is ever taken: one
// started earlier, or abandoned, ends unseen. A read is never waited for
// before the reader goes, which waits for every read still running.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/afxwin.h"

class CDiscIdReader {
public:
  // Each read posts `message` at its end, with the read's number as its
  // WPARAM.
  explicit CDiscIdReader(UINT message);
  // Waits for the reads still running (a drive spinning up delays only
  // the program's end).
  ~CDiscIdReader();
  CDiscIdReader(const CDiscIdReader&) = delete;
  CDiscIdReader& operator=(const CDiscIdReader&) = delete;

  // Starts reading the disc ID of `drive` ("D:") for the window `notify`;
  // a read still running is abandoned.
  void Start(HWND notify, const std::string& drive);
  // Abandons the read still running, if any: its answer is never taken.
  void Abandon();
  // Whether the newest read's answer is yet to be taken.
  bool Waiting() const { return m_waiting; }
  // With the message of read `number`: TRUE when it is the newest read,
  // its answer (whether the drive gave a disc ID, and the ID) in `found`
  // and `id`, and the reader no longer waiting; FALSE for any other.
  BOOL Take(WPARAM number, BOOL& found, DWORD& id);
  // How many reads' threads have yet to end.
  std::size_t Running() const;

private:
  // One read's answer, shared with its thread.
  struct Read {
    std::mutex mutex;
    BOOL found = FALSE;
    DWORD id = 0;
    std::atomic<bool> ended{false};
  };
  struct Thread {
    std::shared_ptr<Read> read;
    std::thread thread;
  };
  // Joins the threads of ended reads (each has posted its message as its
  // last act: the wait is short).
  void JoinEnded();

  const UINT m_message;
  WPARAM m_number = 0;
  bool m_waiting = false;
  std::shared_ptr<Read> m_newest;
  std::vector<Thread> m_threads;
};
