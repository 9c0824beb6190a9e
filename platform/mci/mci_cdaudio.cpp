//===- platform/mci/mci_cdaudio.cpp - mciSendCommand for cdaudio ----------===//
//
// The command layer: checks each command's flags and record, keeps the
// table of open devices and turns the backends' frame counts into packed
// MSF values. Nothing here touches the host; the backends do.
//
//===----------------------------------------------------------------------===//
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "platform/mci/cdaudio_device_p.h"
#include "platform/mci/disc_layout.h"
#include "platform/mci/drive_map.h"
#include "platform/mci/mci_for_test.h"
#include "platform/mci/mmsystem.h"

namespace brisko::platform {
namespace {

// The open devices by id. Ids start at 1 (0 is "no device", as MCI_OPEN is
// sent to) and are not reused while the process runs, so a stale id fails.
std::mutex g_mutex;
std::map<MCIDEVICEID, std::unique_ptr<CdAudioDevice>> g_devices;
MCIDEVICEID g_nextId = 1;

bool EqualsIgnoringCase(const char* text, const char* lowerCase) {
  for (; *text != '\0' && *lowerCase != '\0'; ++text, ++lowerCase) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *lowerCase) return false;
  }
  return *text == '\0' && *lowerCase == '\0';
}

MCIERROR Open(MCIDEVICEID device, DWORD_PTR flags, MCI_OPEN_PARMS* parms) {
  if ((flags & ~static_cast<DWORD_PTR>(MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE | MCI_OPEN_ELEMENT)) != 0)
    return MCIERR_UNRECOGNIZED_FLAG;
  if (parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
  if (device != 0) return MCIERR_INVALID_DEVICE_ID;
  if ((flags & MCI_OPEN_TYPE) == 0 || parms->lpstrDeviceType == nullptr) return MCIERR_MISSING_PARAMETER;
  if (!EqualsIgnoringCase(parms->lpstrDeviceType, "cdaudio")) return MCIERR_INVALID_DEVICE_TYPE;

  const DriveMap map = CurrentDriveMap();
  const DriveMapEntry* drive = nullptr;
  if ((flags & MCI_OPEN_ELEMENT) != 0) {
    if (parms->lpstrElementName == nullptr) return MCIERR_MISSING_PARAMETER;
    const char letter = DriveLetterFromRoot(parms->lpstrElementName);
    drive = letter != 0 ? map.Find(letter) : nullptr;
    if (drive == nullptr) {
      const DriveMapProblem* problem = letter != 0 ? map.FindProblem(letter) : nullptr;
      return problem != nullptr ? problem->error : MCIERR_NO_SUCH_DRIVE;
    }
  } else {
    // The default cdaudio device is the first CD drive.
    if (map.drives.empty()) return MCIERR_NO_SUCH_DRIVE;
    drive = &map.drives.front();
  }

  MCIERROR error = 0;
  std::unique_ptr<CdAudioDevice> opened = OpenCdAudioDevice(*drive, error);
  if (opened == nullptr) return error != 0 ? error : MCIERR_UNEXPECTED_SYSTEM_ERROR;

  std::lock_guard lock{g_mutex};
  const MCIDEVICEID id = g_nextId++;
  g_devices[id] = std::move(opened);
  parms->wDeviceID = id;
  return 0;
}

// MSF is the only time format and every device starts in it, so a valid
// MCI_SET changes nothing.
MCIERROR Set(DWORD_PTR flags, const MCI_SET_PARMS* parms) {
  if ((flags & ~static_cast<DWORD_PTR>(MCI_SET_TIME_FORMAT)) != 0) return MCIERR_UNRECOGNIZED_FLAG;
  if (parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
  if ((flags & MCI_SET_TIME_FORMAT) == 0) return MCIERR_MISSING_PARAMETER;
  if (parms->dwTimeFormat != MCI_FORMAT_MSF) return MCIERR_BAD_TIME_FORMAT;
  return 0;
}

MCIERROR Status(CdAudioDevice& device, DWORD_PTR flags, MCI_STATUS_PARMS* parms) {
  if ((flags & ~static_cast<DWORD_PTR>(MCI_STATUS_ITEM | MCI_TRACK)) != 0) return MCIERR_UNRECOGNIZED_FLAG;
  if (parms == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
  if ((flags & MCI_STATUS_ITEM) == 0) return MCIERR_MISSING_PARAMETER;
  const bool hasTrack = (flags & MCI_TRACK) != 0;

  switch (parms->dwItem) {
  case MCI_STATUS_NUMBER_OF_TRACKS: {
    if (hasTrack) return MCIERR_FLAGS_NOT_COMPATIBLE;
    DWORD count = 0;
    if (const MCIERROR error = device.TrackCount(count)) return error;
    parms->dwReturn = count;
    return 0;
  }
  case MCI_STATUS_POSITION: {
    // Without MCI_TRACK this would be the current play position: no player here.
    if (!hasTrack) return MCIERR_MISSING_PARAMETER;
    DWORD start = 0;
    if (const MCIERROR error = device.TrackStart(parms->dwTrack, start)) return error;
    parms->dwReturn = PackedMsfFromFrames(start);
    return 0;
  }
  case MCI_STATUS_LENGTH: {
    // Without MCI_TRACK this would be the whole disc's length: not offered.
    if (!hasTrack) return MCIERR_MISSING_PARAMETER;
    DWORD start = 0;
    DWORD end = 0;
    if (const MCIERROR error = device.TrackStart(parms->dwTrack, start)) return error;
    if (const MCIERROR error = device.TrackEnd(parms->dwTrack, end)) return error;
    if (end <= start) return MCIERR_BAD_TOC;
    // One frame short of the distance to the next track (or the lead-out):
    // readers compute the lead-out as start + length + 1 frame, and this
    // makes that land exactly on the disc's real lead-out.
    parms->dwReturn = PackedMsfFromFrames(end - start - 1);
    return 0;
  }
  case MCI_CDA_STATUS_TYPE_TRACK: {
    if (!hasTrack) return MCIERR_MISSING_PARAMETER;
    bool data = false;
    if (const MCIERROR error = device.TrackIsData(parms->dwTrack, data)) return error;
    parms->dwReturn = data ? MCI_CDA_TRACK_OTHER : MCI_CDA_TRACK_AUDIO;
    return 0;
  }
  default:
    return MCIERR_UNRECOGNIZED_ITEM;
  }
}

MCIERROR SendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters) {
  if (message == MCI_OPEN) return Open(device, flags, reinterpret_cast<MCI_OPEN_PARMS*>(parameters));
  if (message != MCI_CLOSE && message != MCI_SET && message != MCI_STATUS)
    return MCIERR_UNRECOGNIZED_COMMAND;

  std::unique_lock lock{g_mutex};
  const auto found = g_devices.find(device);
  if (found == g_devices.end()) return MCIERR_INVALID_DEVICE_ID;
  switch (message) {
  case MCI_CLOSE: {
    // MCI_CLOSE takes no flags and no record; a record given is not looked at.
    if (flags != 0) return MCIERR_UNRECOGNIZED_FLAG;
    std::unique_ptr<CdAudioDevice> closing = std::move(found->second);
    g_devices.erase(found);
    lock.unlock();
    return 0; // `closing` releases the drive here
  }
  case MCI_SET:
    return Set(flags, reinterpret_cast<const MCI_SET_PARMS*>(parameters));
  default:
    return Status(*found->second, flags, reinterpret_cast<MCI_STATUS_PARMS*>(parameters));
  }
}

} // namespace

std::size_t OpenMciDeviceCount() {
  std::lock_guard lock{g_mutex};
  return g_devices.size();
}

} // namespace brisko::platform

MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters) {
  try {
    return brisko::platform::SendCommand(device, message, flags, parameters);
  } catch (const std::bad_alloc&) {
    return MCIERR_OUT_OF_RESOURCES;
  }
}
