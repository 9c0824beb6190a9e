//===- platform/mci/cdaudio_device.cpp - Choosing a drive's backend -------===//
//
// Each drive goes to the backend its entry calls for: a real drive to the
// system's CD-ROM interface, anything else to the TOC-file reader. What a
// drive path names a real drive differs per system (IsSystemCdromPath, in the *_posix and *_win32
// files beside this one).
//
//===----------------------------------------------------------------------===//
#include <mutex>

#include "platform/mci/cdaudio_device_p.h"
#include "platform/mci/cdrom_handle_p.h"

namespace brisko::platform {

namespace {
std::mutex g_openerMutex;
CdAudioDeviceOpener g_testOpener;

bool IsRealDrive(const DriveMapEntry& entry) {
  switch (entry.kind) {
  case DriveKind::CdromDevice: return true;
  case DriveKind::TocFile: return false;
  case DriveKind::ByPath: break;
  }
  return IsSystemCdromPath(entry.path);
}
} // namespace

void SetCdAudioDeviceOpenerForTest(CdAudioDeviceOpener opener) {
  std::lock_guard lock{g_openerMutex};
  g_testOpener = std::move(opener);
}

std::unique_ptr<CdAudioDevice> OpenCdAudioDevice(const DriveMapEntry& entry, MCIERROR& error) {
  CdAudioDeviceOpener testOpener;
  {
    std::lock_guard lock{g_openerMutex};
    testOpener = g_testOpener;
  }
  if (testOpener) return testOpener(entry, error);
  return IsRealDrive(entry) ? OpenCdromDevice(entry.path, error) : OpenTocFileDevice(entry.path, error);
}

std::unique_ptr<CdromHandle> OpenCdromHandle(const DriveMapEntry& entry, DWORD& error) {
  return IsRealDrive(entry) ? OpenCdromDeviceHandle(entry.path, error) : OpenTocFileHandle(entry.path, error);
}

MediaLook LookAtMedia(const DriveMapEntry& entry) {
  return IsRealDrive(entry) ? LookAtCdromMedia(entry.path) : LookAtTocFileMedia(entry.path);
}

} // namespace brisko::platform
