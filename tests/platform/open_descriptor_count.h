//===- tests/platform/open_descriptor_count.h - Counting open descriptors -*- C++ -*-===//
#pragma once

#include <dirent.h>

namespace brisko::test {

// The number of descriptors the process has open now, as /proc/self/fd
// lists them (the directory's own descriptor not counted).
inline int OpenDescriptorCount() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = ::readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  ::closedir(dir);
  return count - 1;
}

} // namespace brisko::test
