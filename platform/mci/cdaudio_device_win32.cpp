//===- platform/mci/cdaudio_device_win32.cpp - Which drive is real ----------===//
//
// A drive named only by a path is a real drive when the path is the root of one
// of the system's CD-ROM drives ("E:", "E:\\", "\\\\.\\E:") and a virtual
// drive, a TOC file, otherwise: a missing file is then a drive without a
// disc.
//
//===----------------------------------------------------------------------===//
#include "platform/mci/cdaudio_device_p.h"

namespace brisko::platform {

bool IsSystemCdromPath(const std::string& path) {
  const std::string root = RootOfDrivePath(path);
  if (root.empty()) return false;
  return ::GetDriveTypeA((root + "\\").c_str()) == DRIVE_CDROM;
}

} // namespace brisko::platform
