//===- platform/mci/disc_watch.cpp - Noticing a disc put in or taken out --===//
#include "platform/mci/disc_watch.h"

#include <atomic>
#include <chrono>
#include <utility>

#include "platform/mci/cdaudio_device_p.h"
#include "platform/mci/drive_map.h"

namespace brisko::platform {
namespace {

constexpr std::uint32_t kLookIntervalMs = 2000;

std::atomic<std::uint32_t> g_testInterval{0};

} // namespace

void SetDiscWatchIntervalForTest(std::uint32_t milliseconds) { g_testInterval.store(milliseconds); }

DiscWatch::DiscWatch(const std::string& root, std::function<void()> onChange)
    : m_onChange(std::move(onChange)) {
  // The map is read here, on the caller's thread, once: the environment is
  // not the watch thread's to read.
  const DriveMap map = CurrentDriveMap();
  const DriveMapEntry* found = map.Find(DriveLetterFromRoot(root.c_str()));
  if (found == nullptr) return;
  const DriveMapEntry entry = *found;
  const std::uint32_t testInterval = g_testInterval.load();
  const std::chrono::milliseconds interval{testInterval != 0 ? testInterval : kLookIntervalMs};
  // The first look is taken here, so that a change right after the watch
  // was made counts as one.
  m_thread = std::thread([this, entry, interval, last = LookAtMedia(entry)]() mutable {
    std::unique_lock lock{m_mutex};
    while (!m_wake.wait_for(lock, interval, [this] { return m_stop; })) {
      lock.unlock();
      MediaLook now = LookAtMedia(entry);
      const bool changed = now.changed || now.state != last.state;
      last = std::move(now);
      lock.lock();
      if (changed && !m_stop) {
        lock.unlock();
        m_onChange();
        lock.lock();
      }
    }
  });
}

void DiscWatch::Stop() {
  {
    std::lock_guard lock{m_mutex};
    m_stop = true;
  }
  m_wake.notify_all();
}

DiscWatch::~DiscWatch() {
  Stop();
  if (m_thread.joinable()) m_thread.join();
}

} // namespace brisko::platform
