//===- platform/mci/mci_cdaudio_linux.cpp - A real Linux CD-ROM drive -----===//
//
// Reads the table of contents through the kernel's CD-ROM ioctls: the drive
// status, the TOC header (first and last track) and one TOC entry per track
// in MSF form, plus the lead-out entry. The device node is opened read-only
// and non-blocking (so an empty drive opens at once instead of waiting for
// a disc) and closed when the device is, on every path.
//
// The drive is asked once per open (the status, the header, every entry and
// the lead-out) and every query answered from that. A disc whose tracks are
// all data tracks is refused as not an audio disc; a disc with audio tracks
// and data tracks (an enhanced CD) is read whole, data tracks included, as
// they count in its CDDB disc ID; each track's type comes from its entry.
//
//===----------------------------------------------------------------------===//
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <utility>

#include "platform/mci/cdaudio_device_p.h"
#include "platform/mci/layout_device_p.h"
#include "platform/mci/cdrom_system_linux_p.h"
#include "platform/mci/disc_layout.h"
#include "platform/mci/mci_error_p.h"

namespace brisko::platform {
namespace {

class HostCalls final : public CdromSystem {
public:
  int Open(const char* path, int flags) override { return ::open(path, flags); }
  int Ioctl(int fd, unsigned long request, std::uintptr_t argument) override {
    return ::ioctl(fd, request, argument);
  }
  int Close(int fd) override { return ::close(fd); }
};

std::atomic<CdromSystem*> g_testSystem{nullptr};

// A descriptor of the seam's, closed through it.
class DriveDescriptor {
public:
  DriveDescriptor(CdromSystem& system, int fd) : m_system{&system}, m_fd{fd} {}
  ~DriveDescriptor() {
    if (m_fd >= 0) m_system->Close(m_fd);
  }
  DriveDescriptor(DriveDescriptor&& other) noexcept
      : m_system{other.m_system}, m_fd{std::exchange(other.m_fd, -1)} {}
  DriveDescriptor(const DriveDescriptor&) = delete;
  DriveDescriptor& operator=(const DriveDescriptor&) = delete;
  DriveDescriptor& operator=(DriveDescriptor&&) = delete;

  // As ioctl(2), but the failure comes back as an MCI error (0 on success).
  MCIERROR Ioctl(unsigned long request, std::uintptr_t argument, int* result = nullptr) {
    errno = 0;
    const int status = m_system->Ioctl(m_fd, request, argument);
    if (status < 0) return MciErrorFromErrno(errno);
    if (result != nullptr) *result = status;
    return 0;
  }

private:
  CdromSystem* m_system;
  int m_fd;
};

class CdromDevice final : public LayoutCdAudioDevice {
public:
  explicit CdromDevice(DriveDescriptor fd) : m_fd{std::move(fd)} {}

private:
  // The drive status, the TOC header and each entry.
  MCIERROR ReadLayout(DiscLayout& layout) override {
    int status = 0;
    if (const MCIERROR error = m_fd.Ioctl(CDROM_DRIVE_STATUS, CDSL_CURRENT, &status)) return error;
    // CDS_NO_INFO: the driver cannot tell; the TOC read below will.
    if (status == CDS_NO_DISC || status == CDS_TRAY_OPEN || status == CDS_DRIVE_NOT_READY)
      return MCIERR_DEVICE_NOT_READY;

    int first = 0;
    int last = 0;
    if (const MCIERROR error = ReadHeader(first, last)) return error;
    layout.firstTrack = first;
    for (int track = first; track <= last; ++track) {
      DWORD start = 0;
      bool data = false;
      if (const MCIERROR error = ReadEntry(track, start, &data)) return error;
      layout.trackStarts.push_back(start);
      layout.dataTracks.push_back(data);
    }
    if (const MCIERROR error = ReadEntry(CDROM_LEADOUT, layout.leadOut)) return error;
    if (const MCIERROR error = ValidateDiscLayout(layout)) return error;
    if (!HasAudioTrack(layout)) return MCIERR_NOT_AUDIO_DISC;
    return 0;
  }

  MCIERROR ReadHeader(int& first, int& last) {
    cdrom_tochdr header{};
    if (const MCIERROR error = m_fd.Ioctl(CDROMREADTOCHDR, reinterpret_cast<std::uintptr_t>(&header)))
      return error;
    first = header.cdth_trk0;
    last = header.cdth_trk1;
    if (first < 1 || last < first || last > kMaxTracks) return MCIERR_BAD_TOC;
    return 0;
  }

  // The entry's control field tells a data track from an audio track.
  MCIERROR ReadEntry(int track, DWORD& frames, bool* data = nullptr) {
    cdrom_tocentry entry{};
    entry.cdte_track = static_cast<__u8>(track);
    entry.cdte_format = CDROM_MSF;
    if (const MCIERROR error = m_fd.Ioctl(CDROMREADTOCENTRY, reinterpret_cast<std::uintptr_t>(&entry)))
      return error;
    // MSF addresses are absolute: track 1 of an ordinary disc is at 00:02:00.
    const cdrom_msf0& msf = entry.cdte_addr.msf;
    if (msf.second > 59 || msf.frame > 74) return MCIERR_BAD_TOC;
    frames = (static_cast<DWORD>(msf.minute) * 60u + msf.second) * 75u + msf.frame;
    if (data != nullptr) *data = (entry.cdte_ctrl & CDROM_DATA_TRACK) != 0;
    return 0;
  }

  DriveDescriptor m_fd;
};

} // namespace

CdromSystem& HostCdromSystem() {
  static HostCalls calls;
  return calls;
}

CdromSystem& CurrentCdromSystem() {
  CdromSystem* system = g_testSystem.load(std::memory_order_acquire);
  return system != nullptr ? *system : HostCdromSystem();
}

void SetCdromSystemForTest(CdromSystem* system) {
  g_testSystem.store(system, std::memory_order_release);
}

std::unique_ptr<CdAudioDevice> OpenCdromDevice(const std::string& path, MCIERROR& error) {
  CdromSystem& system = CurrentCdromSystem();
  errno = 0;
  const int fd = system.Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = MciErrorFromErrno(errno);
    return nullptr;
  }
  DriveDescriptor descriptor{system, fd};
  // Ask the drive status once, to tell a CD-ROM drive from any other block
  // device: those refuse the request, some with EINVAL instead of ENOTTY.
  errno = 0;
  if (system.Ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT) < 0) {
    const int cause = errno;
    error = cause == ENOTTY || cause == EINVAL ? MCIERR_NOT_A_CD_DRIVE : MciErrorFromErrno(cause);
    return nullptr;
  }
  error = 0;
  return std::make_unique<CdromDevice>(std::move(descriptor));
}

MediaLook LookAtCdromMedia(const std::string& path) {
  // Opened read-only and non-blocking for this look alone: the tray stays
  // where it is, the door is not locked, and between two looks nothing of
  // ours keeps the drive busy (an eject would fail while it is open).
  CdromSystem& system = CurrentCdromSystem();
  MediaLook look;
  errno = 0;
  const int fd = system.Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    look.state = "open " + std::to_string(errno);
    return look;
  }
  DriveDescriptor descriptor{system, fd};
  int status = 0;
  const MCIERROR error = descriptor.Ioctl(CDROM_DRIVE_STATUS, CDSL_CURRENT, &status);
  look.state = "status " + std::to_string(error) + " " + std::to_string(status);
  // The kernel's flag for a disc changed since the last query of it, which
  // also tells a disc swapped between two looks.
  int changed = 0;
  if (descriptor.Ioctl(CDROM_MEDIA_CHANGED, CDSL_CURRENT, &changed) == 0) look.changed = changed == 1;
  return look;
}

} // namespace brisko::platform
