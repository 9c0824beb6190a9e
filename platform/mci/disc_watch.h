//===- platform/mci/disc_watch.h - Noticing a disc put in or taken out -*- C++ -*-===//
//
// Stand-in for the notice Windows sends a window when a disc arrives in a
// drive or leaves it (WM_DEVICECHANGE, DBT_DEVICEARRIVAL and
// DBT_DEVICEREMOVECOMPLETE for a volume with DBTF_MEDIA). Linux sends a
// program nothing of the kind, so a watch looks at one drive from a thread
// of its own, every 2 seconds:
// - a real drive through the kernel's drive status and its media-changed
//   flag (CDROM_DRIVE_STATUS, CDROM_MEDIA_CHANGED), opened read-only and
//   non-blocking for each look: the tray never moves, the door is never
//   locked, and the drive is not held open between looks;
// - a virtual drive through its TOC file: the file appearing, changing or
//   vanishing is a disc put in, changed or taken out.
// The program's callback runs on the watch's thread; a window posts itself
// a message from it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace brisko::platform {

class DiscWatch {
public:
  // Watches the drive `root` ("D:"), as the drive map names it now; calls
  // `onChange` whenever a look finds its disc changed since the last one.
  // The first look is taken before the constructor returns, so that a
  // caller who reads the disc next sees every change after that read; on a
  // real drive it reads (and so clears) the kernel's media-changed flag,
  // which a change before it leaves set.
  // A root that names no drive is watched as a drive that never changes.
  DiscWatch(const std::string& root, std::function<void()> onChange);
  // Stops the watch and waits for its thread; no call follows.
  ~DiscWatch();
  // Asks the watch to stop without waiting (a look in progress, which on a
  // real drive may wait for it to spin up, is not waited for): no look
  // starts after it, and no call follows a look that ends after it.
  void Stop();
  DiscWatch(const DiscWatch&) = delete;
  DiscWatch& operator=(const DiscWatch&) = delete;

private:
  std::function<void()> m_onChange;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::thread m_thread;
};

// Test hook: the time between two looks of the watches made from now on,
// so that a test need not wait two seconds for each; 0 restores 2000 ms.
void SetDiscWatchIntervalForTest(std::uint32_t milliseconds);

} // namespace brisko::platform
