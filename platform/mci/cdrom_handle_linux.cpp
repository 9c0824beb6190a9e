//===- platform/mci/cdrom_handle_linux.cpp - CD-Text and codes from a real drive ===//
//
// Sends the MMC command READ TOC/PMA/ATIP (0x43) with format 5 through the
// kernel's generic packet interface, SG_IO, which a block device opened
// read-only accepts for this command (CDROM_SEND_PACKET would want
// CAP_SYS_RAWIO). The drive is opened read-only and non-blocking, as for
// the TOC read, through the same seam (cdrom_system_linux_p.h).
//
// The answer is read twice: its 4-byte header first, for the length, then
// the whole, since some drives fail a request for more than they hold. A
// UNIT ATTENTION (a disc just put in) is answered once more, as the
// kernel's own commands do; a drive that answers ILLEGAL REQUEST does not
// read CD-Text, or the disc has none.
//
// The media catalogue number comes from the kernel's CDROM_GET_MCN, which
// every CD-ROM driver serves; each track's ISRC from READ SUB-CHANNEL
// (0x42) of the Q channel, format 3, through SG_IO as above (the kernel has
// no request of its own for it).
//
//===----------------------------------------------------------------------===//
#include <fcntl.h>
#include <linux/cdrom.h>
#include <scsi/sg.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "platform/mci/cdrom_handle_p.h"
#include "platform/mci/cdrom_system_linux_p.h"

namespace brisko::platform {
namespace {

constexpr BYTE kReadTocPmaAtip = 0x43;
constexpr BYTE kFormatCdText = 0x05;
constexpr BYTE kReadSubChannel = 0x42;
constexpr BYTE kSubQ = 0x40;
constexpr std::size_t kSubChannelAnswerBytes = 24;
constexpr BYTE kStatusCheckCondition = 0x02;
constexpr BYTE kStatusBusy = 0x08;
// A drive spinning a disc up can take several seconds to answer.
constexpr unsigned kCommandTimeoutMs = 20000;

class CdromCdTextHandle final : public CdromHandle {
public:
  CdromCdTextHandle(CdromSystem& system, int fd) : m_system{&system}, m_fd{fd} {}
  ~CdromCdTextHandle() override { m_system->Close(m_fd); }
  CdromCdTextHandle(const CdromCdTextHandle&) = delete;
  CdromCdTextHandle& operator=(const CdromCdTextHandle&) = delete;

  DWORD ReadCdText(std::vector<BYTE>& answer) override {
    answer.assign(4, 0);
    std::size_t got = 0;
    if (const DWORD error = ReadToc(answer, got)) return error;
    if (got < 4) return ERROR_IO_DEVICE;
    const std::size_t length = std::min<std::size_t>(((answer[0] << 8) | answer[1]) + 2u, kMaxTocAnswerBytes);
    if (length <= 4) return 0; // a header without packs: no CD-Text
    answer.assign(length, 0);
    if (const DWORD error = ReadToc(answer, got)) return error;
    answer.resize(got);
    return 0;
  }

  DWORD ReadQChannel(UCHAR format, UCHAR track, std::vector<BYTE>& answer) override {
    answer.clear();
    if (format == IOCTL_CDROM_MEDIA_CATALOG) {
      cdrom_mcn mcn{};
      errno = 0;
      if (m_system->Ioctl(m_fd, CDROM_GET_MCN, reinterpret_cast<std::uintptr_t>(&mcn)) < 0)
        return Win32ErrorFromErrno(errno);
      // The kernel gives the 13 digits and a NUL; a disc without one, zeros
      // or nothing.
      std::string code(reinterpret_cast<const char*>(mcn.medium_catalog_number),
                       strnlen(reinterpret_cast<const char*>(mcn.medium_catalog_number),
                               sizeof mcn.medium_catalog_number));
      answer = QChannelAnswer(format, 0, code);
      return 0;
    }
    answer.assign(kSubChannelAnswerBytes, 0);
    const BYTE cdb[10] = {kReadSubChannel, 0, kSubQ, IOCTL_CDROM_TRACK_ISRC, 0, 0, track, 0,
                          static_cast<BYTE>(kSubChannelAnswerBytes), 0};
    std::size_t got = 0;
    if (const DWORD error = Send(cdb, answer, got)) {
      answer.clear();
      return error;
    }
    if (got < 9) answer.assign(kSubChannelAnswerBytes, 0); // too short to carry the valid bit
    return 0;
  }

private:
  // One READ TOC/PMA/ATIP format 5 into `buffer`, its size the allocation
  // length; `got` is what the drive transferred.
  DWORD ReadToc(std::vector<BYTE>& buffer, std::size_t& got) {
    const auto allocation = static_cast<unsigned>(buffer.size());
    const BYTE cdb[10] = {kReadTocPmaAtip, 0, kFormatCdText, 0, 0, 0, 0,
                          static_cast<BYTE>(allocation >> 8), static_cast<BYTE>(allocation & 0xFF), 0};
    return Send(cdb, buffer, got);
  }

  // Sends the 10-byte command `command`, reading into `buffer` (its size the
  // transfer length); `got` is what the drive transferred.
  DWORD Send(const BYTE (&command)[10], std::vector<BYTE>& buffer, std::size_t& got) {
    for (int attempt = 0;; ++attempt) {
      const auto allocation = static_cast<unsigned>(buffer.size());
      BYTE cdb[10];
      std::copy(std::begin(command), std::end(command), cdb);
      BYTE sense[32] = {};
      sg_io_hdr_t io{};
      io.interface_id = 'S';
      io.dxfer_direction = SG_DXFER_FROM_DEV;
      io.cmd_len = sizeof cdb;
      io.mx_sb_len = sizeof sense;
      io.dxfer_len = allocation;
      io.dxferp = buffer.data();
      io.cmdp = cdb;
      io.sbp = sense;
      io.timeout = kCommandTimeoutMs;
      errno = 0;
      if (m_system->Ioctl(m_fd, SG_IO, reinterpret_cast<std::uintptr_t>(&io)) < 0)
        return Win32ErrorFromErrno(errno);

      DWORD error = 0;
      if ((io.info & SG_INFO_OK_MASK) != SG_INFO_OK) {
        if (io.status == kStatusCheckCondition && io.sb_len_wr > 0)
          error = Win32ErrorFromSense(sense, std::min<std::size_t>(io.sb_len_wr, sizeof sense));
        else if (io.status == kStatusBusy)
          error = ERROR_BUSY;
        else
          error = ERROR_IO_DEVICE; // the host adapter or the driver failed
      }
      if (error == ERROR_MEDIA_CHANGED && attempt == 0) continue;
      if (error != 0) return error;
      const int resid = std::clamp(io.resid, 0, static_cast<int>(allocation));
      got = allocation - static_cast<unsigned>(resid);
      return 0;
    }
  }

  CdromSystem* m_system;
  int m_fd;
};

} // namespace

std::unique_ptr<CdromHandle> OpenCdromDeviceHandle(const std::string& path, DWORD& error) {
  CdromSystem& system = CurrentCdromSystem();
  errno = 0;
  const int fd = system.Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = Win32ErrorFromErrno(errno);
    return nullptr;
  }
  auto handle = std::make_unique<CdromCdTextHandle>(system, fd);
  // As for the TOC read: a block device that does not know the drive status
  // request (ENOTTY, or EINVAL from some) is no CD-ROM drive.
  errno = 0;
  if (system.Ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT) < 0) {
    const int cause = errno;
    error = cause == ENOTTY || cause == EINVAL ? ERROR_NOT_SUPPORTED : Win32ErrorFromErrno(cause);
    return nullptr;
  }
  error = 0;
  return handle;
}

} // namespace brisko::platform
