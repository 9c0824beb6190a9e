//===- platform/mci/cdaudio_device_p.h - One opened drive --------*- C++ -*-===//
//
// What mciSendCommand asks of an opened drive, whichever backend serves it.
// Track numbers here are MCI's: 1 for the disc's first track, whatever its
// number on the disc. A drive's device reads the disc's table of contents
// once, at its first query, and answers every later query of the same open
// from it (a read that failed is tried again at the next query): a reader
// asks for each track in turn, and a drive asked the whole table again for
// each would be asked it a hundred times.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/mci/drive_map.h"
#include "platform/mci/mmsystem.h"

namespace brisko::platform {

class CdAudioDevice {
public:
  virtual ~CdAudioDevice() = default;
  // The number of tracks on the disc; fails when there is no usable audio disc.
  virtual MCIERROR TrackCount(DWORD& count) = 0;
  // The start of `track`, in absolute frames.
  virtual MCIERROR TrackStart(DWORD track, DWORD& frames) = 0;
  // Where `track` ends: the next track's start, or the lead-out for the last.
  virtual MCIERROR TrackEnd(DWORD track, DWORD& frames) = 0;
  // Whether `track` is a data track rather than an audio track.
  virtual MCIERROR TrackIsData(DWORD track, bool& data) = 0;
};

// Opens the drive that `entry` names, choosing the backend by its kind (for
// DriveKind::ByPath: a block device is a real drive, anything else a TOC
// file). Returns nullptr with `error` set when the drive cannot be opened.
std::unique_ptr<CdAudioDevice> OpenCdAudioDevice(const DriveMapEntry& entry, MCIERROR& error);

// Test hook: makes OpenCdAudioDevice call `opener` instead of choosing a
// backend, so that a test can put any device behind the cdaudio commands;
// an empty function restores the backends.
using CdAudioDeviceOpener =
    std::function<std::unique_ptr<CdAudioDevice>(const DriveMapEntry& entry, MCIERROR& error)>;
void SetCdAudioDeviceOpenerForTest(CdAudioDeviceOpener opener);

// One look at the disc in a drive, for a watch that compares two looks.
struct MediaLook {
  // Equal between two looks while the same disc (or none) stays in the drive.
  std::string state;
  // The drive itself reports that its disc was changed since the last look.
  bool changed = false;
};

// Looks at the drive that `entry` names, a real drive or a TOC file as
// OpenCdAudioDevice would choose, without opening the tray or locking it.
MediaLook LookAtMedia(const DriveMapEntry& entry);

// Whether `path` names one of the system's CD-ROM drives rather than a TOC
// file (cdaudio_device_posix.cpp, cdaudio_device_win32.cpp).
bool IsSystemCdromPath(const std::string& path);

// A CD-ROM drive of the system at `path` (mci_cdaudio_linux.cpp, mci_cdaudio_win32.cpp).
std::unique_ptr<CdAudioDevice> OpenCdromDevice(const std::string& path, MCIERROR& error);

// A virtual drive whose disc is the TOC file at `path` (mci_cdaudio_toc_file.cpp).
std::unique_ptr<CdAudioDevice> OpenTocFileDevice(const std::string& path, MCIERROR& error);

// The look at each kind of drive (in the same files; on Windows a real
// drive's in disc_watch_look_win32.cpp, which asks the storage driver).
MediaLook LookAtCdromMedia(const std::string& path);
MediaLook LookAtTocFileMedia(const std::string& path);

} // namespace brisko::platform
