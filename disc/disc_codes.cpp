//===- disc/disc_codes.cpp - The disc's MCN and ISRCs ---------------------===//
//
// The Q channel's codes come from the drive itself, outside the cdaudio
// device, opened as a file as for the CD-Text (ntddcdrm.h). Each answer is
// read for its valid bit (Mcval, Tcval) and its characters; a request the
// drive refuses is a code the disc does not carry, as is a disc the drive
// cannot read the Q channel of at all.
//
//===----------------------------------------------------------------------===//
#include <algorithm>
#include <cstddef>
#include <string>

#include "disc/disc.h"
#include "platform/mci/disc_layout.h"
#include "platform/mci/drive_handle.h"
#include "platform/mci/ntddcdrm.h"

namespace {

// The answer's code of `length` characters, empty when the drive says it
// has none (the valid bit of byte 8 clear) or cannot answer.
std::string QChannelCode(HANDLE drive, UCHAR format, UCHAR track, std::size_t length) {
  CDROM_SUB_Q_DATA_FORMAT request{};
  request.Format = format;
  request.Track = track;
  unsigned char answer[48] = {};
  DWORD returned = 0;
  if (!DeviceIoControl(drive, IOCTL_CDROM_READ_Q_CHANNEL, &request, sizeof request, answer, sizeof answer,
                       &returned, nullptr))
    return {};
  if (returned < 9 + length || (answer[8] & 0x80) == 0) return {};
  return std::string(reinterpret_cast<const char*>(answer + 9), length);
}

} // namespace

void NormalizeDiscCodes(CDisc& disc) {
  if (!brisko::platform::IsMcnShape(disc.mcn) || disc.mcn.find_first_not_of('0') == std::string::npos)
    disc.mcn.clear();
  for (std::string& isrc : disc.isrcs)
    if (!brisko::platform::IsIsrcShape(isrc)) isrc.clear();
  const bool repeated = disc.isrcs.size() > 1 && !disc.isrcs.front().empty() &&
                        std::all_of(disc.isrcs.begin(), disc.isrcs.end(),
                                    [&](const std::string& isrc) { return isrc == disc.isrcs.front(); });
  const bool none = std::all_of(disc.isrcs.begin(), disc.isrcs.end(),
                                [](const std::string& isrc) { return isrc.empty(); });
  if (repeated || none) disc.isrcs.clear();
}

void ReadDiscCodes(const char* drive, CDisc& disc) {
  disc.mcn.clear();
  disc.isrcs.clear();
  if (drive == nullptr) return;
  const std::string path = std::string{"\\\\.\\"} + drive;
  CDriveHandle handle{CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr)};
  if (handle.get() == INVALID_HANDLE_VALUE) return;
  disc.mcn = QChannelCode(handle.get(), IOCTL_CDROM_MEDIA_CATALOG, 0, 13);
  disc.isrcs.assign(disc.trackTypes.size(), {});
  for (std::size_t i = 0; i < disc.trackTypes.size(); ++i) {
    if (disc.trackTypes[i] != TrackType::Audio) continue;
    const auto track = static_cast<UCHAR>(disc.firstTrack + static_cast<int>(i));
    disc.isrcs[i] = QChannelCode(handle.get(), IOCTL_CDROM_TRACK_ISRC, track, 12);
  }
  NormalizeDiscCodes(disc);
}
