//===- fuzz/toc_text_fuzz.cpp - Fuzz target for TOC files and drive maps --===//
//
// The two texts a user hands the cdaudio stand-in: a virtual drive's TOC
// file and the BRISKO_DRIVES value. Neither may crash, and what each accepts
// must be a disc or a drive map the rest of the program can trust.
//
//===----------------------------------------------------------------------===//
#include <algorithm>
#include <string>

#include "cddb/cddb_client.h"
#include "fuzz/fuzz_input.h"
#include "platform/mci/disc_layout.h"
#include "platform/mci/drive_map.h"

namespace {

using brisko::fuzz::Check;
using namespace brisko::platform;

void CheckTocText(const std::string& text) {
  const DiscLayout untouched{7, {1, 2}, 3, {}};
  DiscLayout layout = untouched;
  const MCIERROR error = ParseTocText(text, layout);
  Check(error == 0 || error == MCIERR_DEVICE_NOT_READY || error == MCIERR_BAD_TOC);
  if (error != 0) {
    Check(layout == untouched);
    return;
  }
  Check(ValidateDiscLayout(layout) == 0);
  // Written back in the file's own form, the layout reads the same.
  std::string again = std::to_string(layout.firstTrack) + " " +
                      std::to_string(layout.firstTrack + static_cast<int>(layout.trackStarts.size()) - 1) +
                      " " + std::to_string(layout.leadOut);
  for (DWORD start : layout.trackStarts) again += " " + std::to_string(start);
  std::string data;
  for (std::size_t i = 0; i < layout.dataTracks.size(); ++i)
    if (layout.dataTracks[i]) data += " " + std::to_string(layout.firstTrack + static_cast<int>(i));
  if (!data.empty()) again += "\ndata" + data;
  DiscLayout reread;
  Check(ParseTocText(again, reread) == 0 && reread == layout);
  // The disc ID of what a reader would build from it.
  Toc toc;
  for (DWORD start : layout.trackStarts) {
    const DWORD msf = PackedMsfFromFrames(start);
    toc.push_back({MCI_MSF_MINUTE(msf), MCI_MSF_SECOND(msf), MCI_MSF_FRAME(msf)});
  }
  const DWORD end = PackedMsfFromFrames(layout.leadOut);
  toc.push_back({MCI_MSF_MINUTE(end), MCI_MSF_SECOND(end), MCI_MSF_FRAME(end)});
  Check((CCddbClient::ComputeDiscId(toc) & 0xFF) == layout.trackStarts.size());
}

void CheckDriveMap(const std::string& text) {
  const DriveMap map = ParseDriveMap(text);
  for (std::size_t i = 0; i < map.drives.size(); ++i) {
    const DriveMapEntry& entry = map.drives[i];
    Check(entry.letter >= 'A' && entry.letter <= 'Z');
    Check(i == 0 || map.drives[i - 1].letter < entry.letter);
    Check(!entry.path.empty() && entry.path.find(';') == std::string::npos);
    Check(map.FindProblem(entry.letter) == nullptr);
  }
  for (const DriveMapProblem& problem : map.problems) {
    Check(problem.error == MCIERR_BAD_DRIVE_ENTRY);
    Check(problem.letter == 0 || (problem.letter >= 'A' && problem.letter <= 'Z'));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckTocText(text);
  CheckDriveMap(text);
  return 0;
}
