//===- tests/platform/fake_cdrom_drive.h - A drive for the ioctl seam -*- C++ -*-===//
//
// A CD-ROM drive that answers the Linux backend's open, ioctl and close
// calls from a scripted disc. Its descriptors are real ones (of /dev/null),
// so /proc/self/fd shows whether the backend closes them.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <fcntl.h>
#include <linux/cdrom.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <vector>

#include "platform/mci/cdrom_system_linux_p.h"

namespace brisko::test {

struct FakeTrack {
  unsigned frames = 0; // absolute, 150-frame lead-in included
  bool data = false;
};

class FakeCdromDrive final : public platform::CdromSystem {
public:
  // The disc.
  int firstTrack = 1;
  std::vector<FakeTrack> tracks;
  unsigned leadOut = 0;
  int driveStatus = CDS_DISC_OK;
  // Failures: open fails with `openErrno` when nonzero; the ioctl call
  // numbered `failAtIoctl` (counting from 1) fails with `failErrno`.
  int openErrno = 0;
  int failAtIoctl = 0;
  int failErrno = EIO;
  // The device is some other block device: every CD-ROM request fails.
  bool notACdrom = false;

  // What happened.
  int opens = 0;
  int ioctls = 0;
  int lastOpenFlags = 0;

  int OpenDescriptors() const { return static_cast<int>(m_open.size()); }

  int Open(const char*, int flags) override {
    ++opens;
    lastOpenFlags = flags;
    if (openErrno != 0) {
      errno = openErrno;
      return -1;
    }
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) m_open.insert(fd);
    return fd;
  }

  int Ioctl(int fd, unsigned long request, std::uintptr_t argument) override {
    if (m_open.count(fd) == 0) return Fail(EBADF);
    ++ioctls;
    if (ioctls == failAtIoctl) return Fail(failErrno);
    if (notACdrom) return Fail(ENOTTY);
    switch (request) {
    case CDROM_DRIVE_STATUS:
      return driveStatus;
    case CDROMREADTOCHDR: {
      if (driveStatus == CDS_NO_DISC || driveStatus == CDS_TRAY_OPEN) return Fail(ENOMEDIUM);
      auto* header = reinterpret_cast<cdrom_tochdr*>(argument);
      header->cdth_trk0 = static_cast<__u8>(firstTrack);
      header->cdth_trk1 = static_cast<__u8>(firstTrack + static_cast<int>(tracks.size()) - 1);
      return 0;
    }
    case CDROMREADTOCENTRY: {
      auto* entry = reinterpret_cast<cdrom_tocentry*>(argument);
      if (entry->cdte_format != CDROM_MSF) return Fail(EINVAL);
      unsigned frames = 0;
      bool data = false;
      if (entry->cdte_track == CDROM_LEADOUT) {
        frames = leadOut;
      } else {
        const int index = entry->cdte_track - firstTrack;
        if (index < 0 || index >= static_cast<int>(tracks.size())) return Fail(EINVAL);
        frames = tracks[static_cast<std::size_t>(index)].frames;
        data = tracks[static_cast<std::size_t>(index)].data;
      }
      entry->cdte_ctrl = data ? CDROM_DATA_TRACK : 0;
      entry->cdte_addr.msf.minute = static_cast<__u8>(frames / 4500);
      entry->cdte_addr.msf.second = static_cast<__u8>(frames / 75 % 60);
      entry->cdte_addr.msf.frame = static_cast<__u8>(frames % 75);
      return 0;
    }
    default:
      return Fail(ENOTTY);
    }
  }

  int Close(int fd) override {
    m_open.erase(fd);
    return ::close(fd);
  }

private:
  static int Fail(int error) {
    errno = error;
    return -1;
  }

  std::set<int> m_open;
};

} // namespace brisko::test
