//===- platform/mci/cdrom_system_linux_p.h - Host calls of a drive -*- C++ -*-===//
//
// The seam between the Linux drive backend and the kernel: the open, ioctl
// and close calls it makes. Tests replace it with a fake drive, since the
// machines that run them have none.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

namespace brisko::platform {

class CdromSystem {
public:
  virtual ~CdromSystem() = default;
  // As open(2): a descriptor, or -1 with errno set.
  virtual int Open(const char* path, int flags) = 0;
  // As ioctl(2): 0 or more on success, -1 with errno set on failure.
  virtual int Ioctl(int fd, unsigned long request, std::uintptr_t argument) = 0;
  // As close(2).
  virtual int Close(int fd) = 0;
};

// The kernel's calls.
CdromSystem& HostCdromSystem();

// The calls in force: the test's, if one is set, else the kernel's.
CdromSystem& CurrentCdromSystem();

// Test hook: the calls the Linux backend makes from now on; nullptr restores
// the host's. Devices opened before keep the system they were opened with.
void SetCdromSystemForTest(CdromSystem* system);

class ScopedCdromSystem {
public:
  explicit ScopedCdromSystem(CdromSystem& system) { SetCdromSystemForTest(&system); }
  ~ScopedCdromSystem() { SetCdromSystemForTest(nullptr); }
  ScopedCdromSystem(const ScopedCdromSystem&) = delete;
  ScopedCdromSystem& operator=(const ScopedCdromSystem&) = delete;
};

} // namespace brisko::platform
