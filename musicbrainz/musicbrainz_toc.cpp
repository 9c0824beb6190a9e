//===- musicbrainz/musicbrainz_toc.cpp - The TOC as MusicBrainz takes it --===//
#include "musicbrainz/musicbrainz_toc.h"

#include <cstddef>

MusicBrainzToc MusicBrainzTocFromDisc(const CDisc& disc) {
  MusicBrainzToc result;
  // The toc holds one entry more than there are tracks, the lead-out, so fewer than two entries
  // means no tracks.
  const std::size_t count = disc.toc.size() < 2 ? 0 : disc.toc.size() - 1;
  if (count == 0 || disc.trackTypes.size() != count) return result;
  // Only trailing data tracks drop off: Data, Audio, Audio, Data leaves 3, keeping the leading
  // data track.
  std::size_t audio = count; // tracks up to and including the last audio track
  while (audio > 0 && disc.trackTypes[audio - 1] == TrackType::Data) --audio;
  if (audio == 0) return result;
  const std::vector<std::int32_t> offsets = TrackFrameOffsets(disc.toc);
  result.firstTrack = disc.firstTrack;
  result.lastTrack = disc.firstTrack + static_cast<int>(audio) - 1;
  result.offsets.assign(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(audio));
  // When data tracks were dropped, offsets[audio] is the start of the first of them: a start at
  // frame 200000 puts the lead-out at 188600.
  result.leadOut = audio == count ? LeadOutFrames(disc.toc) : offsets[audio] - kSessionGapFrames;
  return result;
}

MusicBrainzToc MusicBrainzTocFromToc(const Toc& toc) { return MusicBrainzTocFromDisc(AudioDiscFromToc(toc)); }

std::string MusicBrainzTocParameter(const MusicBrainzToc& toc) {
  // Tracks 1 to 2 at 150 and 20000 with lead-out 40000 give "1+2+40000+150+20000".
  std::string text = std::to_string(toc.firstTrack) + '+' + std::to_string(toc.lastTrack) + '+' +
                     std::to_string(toc.leadOut);
  for (const std::int32_t offset : toc.offsets) text += '+' + std::to_string(offset);
  return text;
}
