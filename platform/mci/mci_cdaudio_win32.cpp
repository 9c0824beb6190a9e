//===- platform/mci/mci_cdaudio_win32.cpp - A real Windows CD drive -------===//
//
// Asks winmm's own "cdaudio" device through its string interface: the
// drive is opened under an alias of its own (shareable, so that a player
// holding the drive does not lock us out), set to MSF and asked for its
// track count, each track's type and position, and the last track's length
// (from which the lead-out follows: MCI reports a track one frame short).
// The drive is asked once per open, at the first query, and every query
// answered from that; the device is closed with the object.
//
//===----------------------------------------------------------------------===//
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/mci/cdaudio_device_p.h"
#include "platform/mci/layout_device_p.h"
#include "platform/mci/disc_layout.h"

namespace brisko::platform {
namespace {

std::atomic<unsigned> g_nextAlias{1};

// Sends one command string; the reply text in `reply`.
MCIERROR Send(const std::string& command, std::string& reply) {
  char buffer[128] = {};
  const MCIERROR error = ::mciSendStringA(command.c_str(), buffer, sizeof buffer, nullptr);
  reply = error == 0 ? buffer : "";
  return error;
}

MCIERROR Send(const std::string& command) {
  std::string reply;
  return Send(command, reply);
}

// An MCI MSF reply ("mm:ss:ff") as absolute frames.
MCIERROR FramesOfMsfText(const std::string& text, DWORD& frames) {
  unsigned minutes = 0, seconds = 0, rest = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%u:%u:%u%c", &minutes, &seconds, &rest, &end) != 3 || seconds > 59 ||
      rest > 74)
    return MCIERR_BAD_TOC;
  frames = (minutes * 60u + seconds) * 75u + rest;
  return 0;
}

MCIERROR NumberOfText(const std::string& text, DWORD& number) {
  unsigned value = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%u%c", &value, &end) != 1) return MCIERR_BAD_TOC;
  number = value;
  return 0;
}

// An open device's alias, closed with the object; empty when none is open.
class DeviceAlias {
public:
  DeviceAlias() = default;
  explicit DeviceAlias(std::string name) noexcept : m_name{std::move(name)} {}
  ~DeviceAlias() {
    if (!m_name.empty()) Send("close " + m_name + " wait");
  }
  DeviceAlias(DeviceAlias&& other) noexcept : m_name{std::exchange(other.m_name, {})} {}
  DeviceAlias& operator=(DeviceAlias&&) = delete;

  const std::string& Name() const { return m_name; }

private:
  std::string m_name;
};

class WinmmCdDevice final : public LayoutCdAudioDevice {
public:
  explicit WinmmCdDevice(DeviceAlias alias) : m_alias{std::move(alias)} {}
  WinmmCdDevice(const WinmmCdDevice&) = delete;
  WinmmCdDevice& operator=(const WinmmCdDevice&) = delete;

private:
  std::string Query(const char* item, DWORD track) const {
    return "status " + m_alias.Name() + " " + item + " " + std::to_string(track) + " wait";
  }

  // Asked of winmm: the media, the track count, each track's start and type.
  MCIERROR ReadLayout(DiscLayout& layout) override {
    std::string present;
    if (const MCIERROR error = Send("status " + m_alias.Name() + " media present wait", present)) return error;
    if (present != "true") return MCIERR_DEVICE_NOT_READY;
    std::string reply;
    if (const MCIERROR error = Send("status " + m_alias.Name() + " number of tracks wait", reply)) return error;
    DWORD tracks = 0;
    if (const MCIERROR error = NumberOfText(reply, tracks)) return error;
    if (tracks < 1 || tracks > static_cast<DWORD>(kMaxTracks)) return MCIERR_BAD_TOC;
    for (DWORD track = 1; track <= tracks; ++track) {
      std::string position;
      if (const MCIERROR error = Send(Query("position track", track), position)) return error;
      DWORD start = 0;
      if (const MCIERROR error = FramesOfMsfText(position, start)) return error;
      layout.trackStarts.push_back(start);
      std::string type;
      if (const MCIERROR error = Send(Query("type track", track), type)) return error;
      layout.dataTracks.push_back(type != "audio");
    }
    std::string lengthText;
    DWORD length = 0;
    if (const MCIERROR error = Send(Query("length track", tracks), lengthText)) return error;
    if (const MCIERROR error = FramesOfMsfText(lengthText, length)) return error;
    // MCI reports a track one frame short of the distance to what follows.
    layout.leadOut = layout.trackStarts.back() + length + 1;
    if (const MCIERROR error = ValidateDiscLayout(layout)) return error;
    if (!HasAudioTrack(layout)) return MCIERR_NOT_AUDIO_DISC;
    return 0;
  }

  DeviceAlias m_alias;
};

// Opens the drive under a new alias; the open alias, or an empty one with
// `error`. The alias is owned from the moment it is open, so that it is
// closed on every path from there.
DeviceAlias OpenAlias(const std::string& path, MCIERROR& error) {
  const std::string root = RootOfDrivePath(path);
  if (root.empty()) {
    error = MCIERR_INVALID_DEVICE_NAME;
    return {};
  }
  std::string name = "brisko_cd" + std::to_string(g_nextAlias.fetch_add(1));
  error = Send("open " + root + " type cdaudio alias " + name + " shareable wait");
  if (error != 0) return {};
  DeviceAlias alias{std::move(name)};
  if ((error = Send("set " + alias.Name() + " time format msf wait")) != 0) return {};
  return alias;
}

} // namespace

std::unique_ptr<CdAudioDevice> OpenCdromDevice(const std::string& path, MCIERROR& error) {
  DeviceAlias alias = OpenAlias(path, error);
  if (alias.Name().empty()) return nullptr;
  return std::make_unique<WinmmCdDevice>(std::move(alias));
}

} // namespace brisko::platform
