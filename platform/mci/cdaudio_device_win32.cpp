//===- platform/mci/cdaudio_device_win32.cpp - Choosing a drive's backend -===//
//
// A drive named by a path is a real drive when the path is the root of one
// of the system's CD-ROM drives ("E:", "E:\\", "\\\\.\\E:") and a virtual
// drive, a TOC file, otherwise: a missing file is then a drive without a
// disc.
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
  const std::string& path = entry.path;
  const std::string bare = path.rfind("\\\\.\\", 0) == 0 ? path.substr(4) : path;
  if (DriveLetterFromRoot(bare.c_str()) == 0) return false;
  const std::string root = bare.substr(0, 2) + "\\";
  return ::GetDriveTypeA(root.c_str()) == DRIVE_CDROM;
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
