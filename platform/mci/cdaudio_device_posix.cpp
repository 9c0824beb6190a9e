//===- platform/mci/cdaudio_device_posix.cpp - Choosing a drive's backend -===//
//
// A drive named by a path is a real drive when the path is a block device
// (symbolic links followed, so /dev/cdrom works) and a virtual drive, a TOC
// file, otherwise: a missing file is then a drive without a disc.
//
//===----------------------------------------------------------------------===//
#include <sys/stat.h>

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
  struct stat info{};
  return ::stat(entry.path.c_str(), &info) == 0 && S_ISBLK(info.st_mode);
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
