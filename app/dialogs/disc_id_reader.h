//===- app/dialogs/disc_id_reader.h - The disc ID read off the window's thread -*- C++ -*-===//
//
// Reads the disc ID of a drive (CCddbClient::GetDiscId: the drive's table
// of contents, through MCI on Windows) as a job off the window's thread
// (posted_job.h), which posts a message to the window when it is done; the
// window then takes the answer on its own thread. Only the newest read's
// answer is ever taken: one started earlier, or abandoned, ends unseen. A
// read is never waited for before the reader goes, which waits for every
// read still running.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <string>

#include "app/dialogs/posted_job.h"
#include "platform/afx/afxwin.h"

class CDiscIdReader {
public:
  // Each read posts `message` at its end, with the read's number as its
  // WPARAM.
  explicit CDiscIdReader(UINT message) : m_reads(message) {}

  // Starts reading the disc ID of `drive` ("D:") for the window `notify`;
  // a read still running is abandoned.
  void Start(HWND notify, const std::string& drive);
  // Abandons the read still running, if any: its answer is never taken.
  void Abandon() { m_reads.Abandon(); }
  // Whether the newest read's answer is yet to be taken.
  bool Waiting() const { return m_reads.Waiting(); }
  // With the message of read `number`: TRUE when it is the newest read,
  // its answer (whether the drive gave a disc ID, and the ID) in `found`
  // and `id`, and the reader no longer waiting; FALSE for any other.
  BOOL Take(WPARAM number, BOOL& found, DWORD& id);
  // How many reads' threads have yet to end.
  std::size_t Running() const { return m_reads.Running(); }

private:
  struct Read {
    BOOL found = FALSE;
    DWORD id = 0;
  };
  CPostedJob<Read> m_reads;
};
