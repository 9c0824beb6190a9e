//===- platform/mci/disc_watch.h - Noticing a disc put in or taken out -*- C++ -*-===//
//
// Looks at one drive from a thread of its own, every 2 seconds:
// - a real drive on Linux through the kernel's drive status and its
//   media-changed flag (CDROM_DRIVE_STATUS, CDROM_MEDIA_CHANGED), opened
//   read-only and non-blocking for each look: the tray never moves, the
//   door is never locked, and the drive is not held open between looks;
// - a real drive on Windows through the storage driver's check of its
//   media (IOCTL_STORAGE_CHECK_VERIFY2 and its media change count), which
//   never waits for a drive without a disc. The window hears of a disc
//   put in or taken out from the system itself (WM_DEVICECHANGE, see
//   disc_notice.h); the looks are for the drives and the changes that
//   notice misses;
// - a virtual drive through its TOC file: the file appearing, changing or
//   vanishing is a disc put in, changed or taken out.
// Every look, the first included, is taken on the watch's thread, so that
// neither making a watch nor stopping it waits for a drive spinning up.
// The program's callback runs on the watch's thread; a window posts itself
// a message from it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace brisko::platform {

class DiscWatch {
public:
  // Watches the drive `root` ("D:"), as the drive map names it now (read
  // here, on the caller's thread); returns without looking at it.
  // `onChange` is called once after the watch's first look, and from then
  // on whenever a look finds the disc changed since the one before: a
  // caller who reads the disc at that first call sees every change after
  // the read. On a real drive the first look reads (and so clears) the
  // kernel's media-changed flag, which a change before it leaves set.
  // A root that names no drive is never looked at: its one call comes at
  // once.
  DiscWatch(const std::string& root, std::function<void()> onChange);
  // Stops the watch and waits for its thread (and so for a look in
  // progress); no call follows. A window that must not wait calls Stop and
  // keeps the watch until Ended, or until it goes itself.
  ~DiscWatch();
  // Asks the watch to stop without waiting (a look in progress, which on a
  // real drive may wait for it to spin up, is not waited for): no look
  // starts after it, and no call follows a look that ends after it.
  void Stop();
  // Whether the watch's thread has ended (after Stop), so that destroying
  // it waits for nothing.
  bool Ended() const { return m_ended.load(); }
  DiscWatch(const DiscWatch&) = delete;
  DiscWatch& operator=(const DiscWatch&) = delete;

private:
  std::function<void()> m_onChange;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::atomic<bool> m_ended{false};
  std::thread m_thread;
};

// Test hook: the time between two looks of the watches made from now on,
// so that a test need not wait two seconds for each; 0 restores 2000 ms.
void SetDiscWatchIntervalForTest(std::uint32_t milliseconds);

} // namespace brisko::platform
