//===- tests/app/held_drive.h - A virtual drive whose reads the test holds -*- C++ -*-===//
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>

#include "platform/mci/cdaudio_device_p.h"

namespace brisko::test {

// A drive whose table of contents is held: each read of the TOC file at
// `path` waits in the device's opener, as a read of a drive spinning up
// waits, until the test lets it go (or the oldest waiting one alone).
class HeldDrive {
public:
  explicit HeldDrive(std::string path) : m_path(std::move(path)) {
    brisko::platform::SetCdAudioDeviceOpenerForTest(
        [this](const brisko::platform::DriveMapEntry& entry, MCIERROR& error) {
          if (entry.path == m_path) {
            std::unique_lock lock{m_mutex};
            const int ticket = m_arrived++;
            m_released.wait(lock, [&] { return !m_held || ticket < m_letGo; });
            ++m_left;
          }
          return brisko::platform::OpenTocFileDevice(entry.path, error);
        });
  }
  ~HeldDrive() {
    Hold(false);
    brisko::platform::SetCdAudioDeviceOpenerForTest(nullptr);
  }
  HeldDrive(const HeldDrive&) = delete;
  HeldDrive& operator=(const HeldDrive&) = delete;

  void Hold(bool held) {
    {
      std::lock_guard lock{m_mutex};
      m_held = held;
    }
    m_released.notify_all();
  }
  // Lets the read that has waited longest go on.
  void LetOneGo() {
    {
      std::lock_guard lock{m_mutex};
      m_letGo = m_left + 1;
    }
    m_released.notify_all();
  }
  int Waiting() {
    std::lock_guard lock{m_mutex};
    return m_arrived - m_left;
  }

private:
  const std::string m_path;
  std::mutex m_mutex;
  std::condition_variable m_released;
  bool m_held = false;
  int m_arrived = 0; // reads come, each with its ticket, in order
  int m_left = 0;    // reads gone on
  int m_letGo = 0;   // tickets below this go on while held
};

} // namespace brisko::test
