//===- musicbrainz/musicbrainz_toc.cpp - The TOC as MusicBrainz takes it --===//
#include "musicbrainz/musicbrainz_toc.h"

namespace {

// A CD second has 75 frames: minute 1, second 2, frame 3 gives (60 + 2) * 75 + 3 = 4653.
std::int32_t FramesOf(const CMsfPosition& position) {
  return (position.minutes * 60 + position.seconds) * 75 + position.frames;
}

} // namespace

MusicBrainzToc MusicBrainzTocFromToc(const Toc& toc) {
  MusicBrainzToc result;
  // A single entry would be a lead-out without a track, so the defaults stand, lastTrack 0 among
  // them.
  if (toc.size() < 2) return result;
  result.lastTrack = static_cast<int>(toc.size() - 1);
  result.leadOut = FramesOf(toc.back());
  // Stops before the last entry, which is the lead-out.
  for (std::size_t i = 0; i + 1 < toc.size(); ++i) result.offsets.push_back(FramesOf(toc[i]));
  return result;
}

std::string MusicBrainzTocParameter(const MusicBrainzToc& toc) {
  std::string text = std::to_string(toc.firstTrack) + '+' + std::to_string(toc.lastTrack) + '+' +
                     std::to_string(toc.leadOut);
  for (const std::int32_t offset : toc.offsets) text += '+' + std::to_string(offset);
  return text;
}
