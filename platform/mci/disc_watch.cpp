//===- platform/mci/disc_watch.cpp - Noticing a disc put in or taken out --===//
#include "platform/mci/disc_watch.h"

#include <chrono>
#include <optional>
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
  std::optional<DriveMapEntry> entry;
  if (found != nullptr) entry = *found;
  const std::uint32_t testInterval = g_testInterval.load();
  const std::chrono::milliseconds interval{testInterval != 0 ? testInterval : kLookIntervalMs};
  m_thread = std::thread([this, entry = std::move(entry), interval] {
    // Calls the program unless stopped meanwhile; the lock held on return.
    auto report = [this](std::unique_lock<std::mutex>& lock) {
      if (m_stop) return;
      lock.unlock();
      m_onChange();
      lock.lock();
    };
    std::optional<MediaLook> last;
    if (entry) last = LookAtMedia(*entry);
    std::unique_lock lock{m_mutex};
    report(lock);
    while (entry && !m_wake.wait_for(lock, interval, [this] { return m_stop; })) {
      lock.unlock();
      MediaLook now = LookAtMedia(*entry);
      const bool changed = now.changed || now.state != last->state;
      last = std::move(now);
      lock.lock();
      if (changed) report(lock);
    }
    if (!entry) m_wake.wait(lock, [this] { return m_stop; });
    m_ended.store(true);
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
