//===- cdtext/cd_text_reader.h - A drive's CD-Text, as it answers -*- C++ -*-===//
//
// Asks the drive for its disc's CD-Text the way Windows does
// (DeviceIoControl with IOCTL_CDROM_READ_TOC_EX, CD-Text format, on the
// drive opened as "\\\\.\\D:"), through the stand-in of platform/mci, which
// serves real drives and virtual ones (the `.cdt` file beside a TOC file).
//
// A listing of a disc's CD-Text is three calls:
//     std::vector<std::uint8_t> data;
//     if (ReadCdTextFromDrive("D:", data).status == CdTextRead::Read)
//       text = FormatCdText(DecodeCdText(data), CdTextPreferenceFromEnvironment(), printable);
// `text` is UTF-8, empty when the disc has no CD-Text.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <vector>

#include "cdtext/cd_text.h"

namespace brisko::cdtext {

enum class CdTextRead {
  Read,     // `data` holds the answer: header and packs (perhaps none)
  NoDrive,  // no such drive
  NoDisc,   // the drive is empty or not ready
  Refused,  // the drive refused the request: it reads no CD-Text, or the disc has none
  Failed,   // the drive failed; `error` says how
};

struct CdTextReadResult {
  CdTextRead status = CdTextRead::Failed;
  std::uint32_t error = 0; // the Windows ERROR_ code behind anything but Read
};

// Reads the CD-Text of the disc in `drive` (a root such as "D:") into `data`.
CdTextReadResult ReadCdTextFromDrive(const char* drive, std::vector<std::uint8_t>& data);

// The language preference of the process environment's locale (LC_ALL,
// then LC_MESSAGES, then LANG, the first one set and not empty).
CdTextPreference CdTextPreferenceFromEnvironment();

} // namespace brisko::cdtext
