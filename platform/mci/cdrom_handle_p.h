//===- platform/mci/cdrom_handle_p.h - A drive opened as a file --*- C++ -*-===//
//
// What DeviceIoControl asks of a drive that CreateFileA opened, whichever
// backend serves it, and the tables from host failures to Windows codes.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/mci/drive_map.h"
#include "platform/mci/ntddcdrm.h"

namespace brisko::platform {

// The most READ TOC/PMA/ATIP can return: its allocation length has 16 bits.
inline constexpr std::size_t kMaxTocAnswerBytes = 0xFFFF;

class CdromHandle {
public:
  virtual ~CdromHandle() = default;
  // READ TOC/PMA/ATIP format 5, the disc's CD-Text: `answer` gets what the
  // drive returns, header and packs, at most kMaxTocAnswerBytes. Returns 0
  // or an ERROR_ code.
  virtual DWORD ReadCdText(std::vector<BYTE>& answer) = 0;
  // READ SUB-CHANNEL of the Q channel, `format` IOCTL_CDROM_MEDIA_CATALOG
  // (`track` 0) or IOCTL_CDROM_TRACK_ISRC: `answer` gets the 24 bytes of a
  // SUB_Q_MEDIA_CATALOG_NUMBER or SUB_Q_TRACK_ISRC (the valid bit clear
  // when the disc carries no code). Returns 0 or an ERROR_ code.
  virtual DWORD ReadQChannel(UCHAR format, UCHAR track, std::vector<BYTE>& answer) = 0;
};

// The answer of READ SUB-CHANNEL for `code` (empty: none, the valid bit
// clear) in the layout of format `format`, for backends that know the code
// itself; `track` is the ISRC's track.
std::vector<BYTE> QChannelAnswer(UCHAR format, UCHAR track, const std::string& code);

// Opens the drive that `entry` names as OpenCdAudioDevice chooses its
// backend (cdaudio_device_posix.cpp). Returns nullptr with `error` set
// when it cannot.
std::unique_ptr<CdromHandle> OpenCdromHandle(const DriveMapEntry& entry, DWORD& error);

// A Linux CD-ROM drive at `path` (cdrom_handle_linux.cpp).
std::unique_ptr<CdromHandle> OpenCdromDeviceHandle(const std::string& path, DWORD& error);

// A virtual drive whose disc is the TOC file at `path` (cdrom_handle_toc_file.cpp).
std::unique_ptr<CdromHandle> OpenTocFileHandle(const std::string& path, DWORD& error);

// The CD-Text file of the TOC file at `tocPath`: the same name with the
// extension `.cdt`.
std::string CdTextPathOfTocFile(const std::string& tocPath);

// Win32ErrorFromErrno: the Windows code for a failed open, read or ioctl of
// a drive. An errno without its own entry gives ERROR_GEN_FAILURE, never 0.
DWORD Win32ErrorFromErrno(int error);

// Win32ErrorFromSense: the Windows code for a command the drive answered
// with CHECK CONDITION and `sense` (fixed or descriptor format). 0 for the
// sense keys that mean the command went through (NO SENSE, RECOVERED ERROR).
DWORD Win32ErrorFromSense(const BYTE* sense, std::size_t length);

} // namespace brisko::platform
