//===- platform/mci/cdrom_handle_toc_file.cpp - CD-Text of a virtual drive ===//
//
// A virtual drive's CD-Text is the file beside its TOC file with the
// extension `.cdt`, holding what a drive answers (header and packs). The
// TOC file is the disc: without it the drive is empty. Without the `.cdt`
// file the disc has no CD-Text, answered as a header without packs. The
// file is given as it is, up to the most a drive can answer: its header is
// the decoder's to doubt. The open fails as the cdaudio device's does: a
// TOC file the user may not read is a drive that refuses access, and a
// path that is no regular file (a directory, a FIFO) no CD-ROM drive.
// The media catalogue number and the ISRCs are the TOC file's `mcn` and
// `isrc` lines, read when asked, as a drive reads the Q channel; a TOC file
// that is no table of contents answers as a drive with a bad disc.
//
//===----------------------------------------------------------------------===//
#include <sys/stat.h>

#include <filesystem>
#include <utility>

#include "platform/mci/cdrom_handle_p.h"
#include "platform/mci/disc_layout.h"
#include "platform/mci/regular_file.h"
#include "platform/system/utf8_path.h"

namespace brisko::platform {
namespace {

bool IsPresent(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(PathFromUtf8(path), error);
}

class TocFileCdTextHandle final : public CdromHandle {
public:
  explicit TocFileCdTextHandle(std::string tocPath) : m_tocPath{std::move(tocPath)} {}

  DWORD ReadCdText(std::vector<BYTE>& answer) override {
    answer.clear();
    if (!IsPresent(m_tocPath)) return ERROR_NOT_READY;
    std::string bytes;
    const RegularFileRead read = ReadRegularFile(CdTextPathOfTocFile(m_tocPath), kMaxTocAnswerBytes, bytes);
    switch (read.outcome) {
    case RegularFileRead::Outcome::kAbsent:
      answer = {0x00, 0x02, 0x00, 0x00};
      return 0;
    case RegularFileRead::Outcome::kNotRegular:
      return ERROR_INVALID_FUNCTION;
    case RegularFileRead::Outcome::kFailed:
      return Win32ErrorFromErrno(read.error);
    case RegularFileRead::Outcome::kRead:
      break;
    }
    answer.assign(bytes.begin(), bytes.end());
    return 0;
  }

  DWORD ReadQChannel(UCHAR format, UCHAR track, std::vector<BYTE>& answer) override {
    answer.clear();
    std::string text;
    // As large as the cdaudio device reads it (mci_cdaudio_toc_file.cpp).
    const RegularFileRead read = ReadRegularFile(m_tocPath, 64 * 1024, text);
    switch (read.outcome) {
    case RegularFileRead::Outcome::kAbsent:
      return ERROR_NOT_READY;
    case RegularFileRead::Outcome::kNotRegular:
      return ERROR_INVALID_FUNCTION;
    case RegularFileRead::Outcome::kFailed:
      return Win32ErrorFromErrno(read.error);
    case RegularFileRead::Outcome::kRead:
      break;
    }
    DiscLayout layout;
    const MCIERROR parsed = ParseTocText(text, layout);
    if (parsed == MCIERR_DEVICE_NOT_READY) return ERROR_NOT_READY;
    if (parsed != 0) return ERROR_CRC;
    std::string code;
    if (format == IOCTL_CDROM_MEDIA_CATALOG) {
      code = layout.mcn;
    } else {
      // `track` counts from 1, as the cdaudio device numbers the tracks of
      // this drive whatever the disc's first track is.
      if (track < 1 || track > layout.trackStarts.size()) return ERROR_INVALID_PARAMETER;
      const std::size_t index = static_cast<std::size_t>(track - 1);
      if (index < layout.isrcs.size()) code = layout.isrcs[index];
    }
    answer = QChannelAnswer(format, track, code);
    return 0;
  }

private:
  std::string m_tocPath;
};

} // namespace

std::string CdTextPathOfTocFile(const std::string& tocPath) {
  return Utf8FromPath(PathFromUtf8(tocPath).replace_extension(".cdt"));
}

std::unique_ptr<CdromHandle> OpenTocFileHandle(const std::string& path, DWORD& error) {
  std::string none;
  const RegularFileRead open = ReadRegularFile(path, 0, none);
  switch (open.outcome) {
  case RegularFileRead::Outcome::kNotRegular:
    error = ERROR_NOT_SUPPORTED;
    return nullptr;
  case RegularFileRead::Outcome::kFailed:
    error = Win32ErrorFromErrno(open.error);
    return nullptr;
  case RegularFileRead::Outcome::kAbsent: // an empty drive opens
  case RegularFileRead::Outcome::kRead:
    break;
  }
  error = 0;
  return std::make_unique<TocFileCdTextHandle>(path);
}

} // namespace brisko::platform
