//===- platform/mci/mci_cdaudio_toc_file.cpp - A virtual drive ------------===//
//
// A drive whose disc is described by a TOC text file (disc_layout.h has the
// format). The file is read once when the device is opened, like a disc
// that stays in the drive while it is open. A missing file, or one without
// a TOC line, is an empty drive: the open succeeds and every query answers
// "not ready", as a real drive without a disc does. A file that is there
// but not a valid table of contents answers MCIERR_BAD_TOC the same way, and
// one whose tracks are all data tracks MCIERR_NOT_AUDIO_DISC, as a real
// drive's backend answers for such a disc.
//
//===----------------------------------------------------------------------===//
#include <string>
#include <utility>

#include "platform/mci/cdaudio_device_p.h"
#include "platform/mci/layout_device_p.h"
#include "platform/mci/disc_layout.h"
#include "platform/mci/mci_error_p.h"
#include "platform/mci/regular_file.h"

namespace brisko::platform {
namespace {

// No real table of contents comes near this; anything longer is not one.
constexpr std::size_t kMaxTocFileBytes = 64 * 1024;

class TocFileDevice final : public LayoutCdAudioDevice {
public:
  // `state` is 0 with a valid `layout`, or the error every query answers.
  TocFileDevice(MCIERROR state, DiscLayout layout) : m_state{state}, m_file{std::move(layout)} {}

private:
  // The file was read when the drive was opened.
  MCIERROR ReadLayout(DiscLayout& layout) override {
    if (m_state != 0) return m_state;
    layout = m_file;
    return 0;
  }

  MCIERROR m_state;
  DiscLayout m_file;
};

// Reads the whole file into `text`. Returns an error of the drive itself
// (the path cannot be read, or is no file); otherwise 0, with `disc` set to
// what the drive holds: 0 (the text to parse), MCIERR_DEVICE_NOT_READY (no
// file, no disc) or MCIERR_BAD_TOC (far too long to be a table of contents).
MCIERROR ReadTocFile(const std::string& path, std::string& text, MCIERROR& disc) {
  disc = 0;
  // One byte past the bound tells a file that is too long.
  const RegularFileRead read = ReadRegularFile(path, kMaxTocFileBytes + 1, text);
  switch (read.outcome) {
  case RegularFileRead::Outcome::kAbsent:
    disc = MCIERR_DEVICE_NOT_READY;
    return 0;
  // A directory, device or FIFO is no disc description.
  case RegularFileRead::Outcome::kNotRegular:
    return MCIERR_NOT_A_CD_DRIVE;
  case RegularFileRead::Outcome::kFailed:
    return MciErrorFromErrno(read.error);
  case RegularFileRead::Outcome::kRead:
    break;
  }
  if (text.size() > kMaxTocFileBytes) disc = MCIERR_BAD_TOC;
  return 0;
}

} // namespace

std::unique_ptr<CdAudioDevice> OpenTocFileDevice(const std::string& path, MCIERROR& error) {
  std::string text;
  MCIERROR disc = 0;
  error = ReadTocFile(path, text, disc);
  if (error != 0) return nullptr;
  DiscLayout layout;
  if (disc == 0) disc = ParseTocText(text, layout);
  if (disc == 0 && !HasAudioTrack(layout)) disc = MCIERR_NOT_AUDIO_DISC;
  return std::make_unique<TocFileDevice>(disc, std::move(layout));
}

MediaLook LookAtTocFileMedia(const std::string& path) {
  // The file appearing, changing or vanishing is a disc put in, changed or
  // taken out; its bytes tell all three.
  std::string text;
  MCIERROR disc = 0;
  const MCIERROR error = ReadTocFile(path, text, disc);
  MediaLook look;
  look.state = std::to_string(error) + " " + std::to_string(disc) + "\n" + text;
  return look;
}

} // namespace brisko::platform
