//===- platform/mci/cdaudio_device_posix.cpp - Which drive is real ----------===//
//
// A drive named only by a path is a real drive when the path is a block device
// (symbolic links followed, so /dev/cdrom works) and a virtual drive, a TOC
// file, otherwise: a missing file is then a drive without a disc.
//
//===----------------------------------------------------------------------===//
#include <sys/stat.h>

#include "platform/mci/cdaudio_device_p.h"

namespace brisko::platform {

bool IsSystemCdromPath(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISBLK(info.st_mode);
}

} // namespace brisko::platform
