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
#include <scsi/sg.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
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
  // The packet interface (SG_IO): what READ TOC/PMA/ATIP format 5 answers
  // (the CD-Text), unless the drive refuses: the next `refusals` commands
  // (-1: every one) end in CHECK CONDITION with the sense data `sense`.
  std::vector<unsigned char> cdText = {0x00, 0x02, 0x00, 0x00};
  std::vector<unsigned char> sense;
  int refusals = 0;
  // The Q channel: the media catalogue number CDROM_GET_MCN gives (as the
  // kernel fills it: 13 characters, NUL-padded) and each track's ISRC as
  // READ SUB-CHANNEL format 3 answers it, by the disc's own track number
  // from firstTrack (an empty one: the valid bit clear).
  std::string mcn;
  std::vector<std::string> isrcs;

  // What happened.
  int opens = 0;
  int ioctls = 0;
  int lastOpenFlags = 0;
  std::vector<std::vector<unsigned char>> commands; // each SG_IO's command bytes, as sent
  std::vector<unsigned> transferLengths;            // and the buffer it gave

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
    case CDROM_GET_MCN: {
      if (driveStatus == CDS_NO_DISC || driveStatus == CDS_TRAY_OPEN) return Fail(ENOMEDIUM);
      auto* answer = reinterpret_cast<cdrom_mcn*>(argument);
      std::memset(answer->medium_catalog_number, 0, sizeof answer->medium_catalog_number);
      std::memcpy(answer->medium_catalog_number, mcn.data(),
                  std::min(mcn.size(), sizeof answer->medium_catalog_number - 1));
      return 0;
    }
    case SG_IO:
      return Packet(*reinterpret_cast<sg_io_hdr_t*>(argument));
    default:
      return Fail(ENOTTY);
    }
  }

  int Close(int fd) override {
    m_open.erase(fd);
    return ::close(fd);
  }

private:
  int Packet(sg_io_hdr_t& io) {
    if (io.interface_id != 'S' || io.dxfer_direction != SG_DXFER_FROM_DEV || io.cmdp == nullptr)
      return Fail(EINVAL);
    const auto* cdb = static_cast<const unsigned char*>(io.cmdp);
    commands.emplace_back(cdb, cdb + io.cmd_len);
    transferLengths.push_back(io.dxfer_len);
    io.status = io.masked_status = io.host_status = io.driver_status = 0;
    io.sb_len_wr = 0;
    io.resid = 0;
    io.info = SG_INFO_OK;
    if (refusals != 0) {
      if (refusals > 0) --refusals;
      const std::size_t length = std::min<std::size_t>(sense.size(), io.mx_sb_len);
      if (length > 0) std::memcpy(io.sbp, sense.data(), length);
      io.sb_len_wr = static_cast<unsigned char>(length);
      io.status = 0x02; // CHECK CONDITION
      io.masked_status = 0x01;
      io.driver_status = 0x08; // DRIVER_SENSE
      io.info = SG_INFO_CHECK;
      return 0;
    }
    if (io.cmd_len >= 10 && cdb[0] == 0x42) return SubChannel(io, cdb);
    if (io.cmd_len < 10 || cdb[0] != 0x43 || (cdb[2] & 0x0F) != 5) return Fail(EINVAL);
    const std::size_t allocation = (static_cast<std::size_t>(cdb[7]) << 8) | cdb[8];
    const std::size_t length = std::min({cdText.size(), allocation, static_cast<std::size_t>(io.dxfer_len)});
    if (length > 0) std::memcpy(io.dxferp, cdText.data(), length);
    io.resid = static_cast<int>(io.dxfer_len - length);
    return 0;
  }

  // READ SUB-CHANNEL of the Q channel, format 3 only.
  int SubChannel(sg_io_hdr_t& io, const unsigned char* cdb) {
    if (cdb[2] != 0x40 || cdb[3] != 3) return Fail(EINVAL);
    const int index = cdb[6] - firstTrack;
    if (index < 0 || index >= static_cast<int>(tracks.size())) return Fail(EINVAL);
    unsigned char answer[24] = {0, 0x15, 0, 20, 3, 0, cdb[6]};
    const std::string isrc =
        static_cast<std::size_t>(index) < isrcs.size() ? isrcs[static_cast<std::size_t>(index)] : std::string{};
    if (!isrc.empty()) {
      answer[8] = 0x80;
      std::memcpy(answer + 9, isrc.data(), std::min<std::size_t>(isrc.size(), 12));
    }
    const std::size_t allocation = (static_cast<std::size_t>(cdb[7]) << 8) | cdb[8];
    const std::size_t length = std::min({sizeof answer, allocation, static_cast<std::size_t>(io.dxfer_len)});
    std::memcpy(io.dxferp, answer, length);
    io.resid = static_cast<int>(io.dxfer_len - length);
    return 0;
  }

  static int Fail(int error) {
    errno = error;
    return -1;
  }

  std::set<int> m_open;
};

} // namespace brisko::test
