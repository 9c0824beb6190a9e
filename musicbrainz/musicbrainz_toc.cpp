//===- musicbrainz/musicbrainz_toc.cpp - The TOC as MusicBrainz takes it --===//
#include "musicbrainz/musicbrainz_toc.h"

#include <discid/discid.h>

#include <memory>

namespace {

std::int32_t FramesOf(const CMsfPosition& position) {
  return (position.minutes * 60 + position.seconds) * 75 + position.frames;
}

struct DiscIdDeleter {
  void operator()(DiscId* disc) const { discid_free(disc); }
};

// libdiscid's array: the lead-out at index 0, each track's offset at the
// index of its number.
constexpr int kDiscIdSlots = 100;

} // namespace

MusicBrainzToc MusicBrainzTocFromToc(const Toc& toc) {
  MusicBrainzToc result;
  if (toc.size() < 2) return result;
  result.lastTrack = static_cast<int>(toc.size() - 1);
  result.leadOut = FramesOf(toc.back());
  for (std::size_t i = 0; i + 1 < toc.size(); ++i) result.offsets.push_back(FramesOf(toc[i]));
  return result;
}

std::string MusicBrainzDiscId(const MusicBrainzToc& toc) {
  const int count = toc.lastTrack - toc.firstTrack + 1;
  if (toc.firstTrack < 1 || count < 1 || toc.lastTrack >= kDiscIdSlots ||
      static_cast<std::size_t>(count) != toc.offsets.size())
    return {};
  int slots[kDiscIdSlots] = {};
  slots[0] = toc.leadOut;
  for (int i = 0; i < count; ++i) slots[toc.firstTrack + i] = toc.offsets[static_cast<std::size_t>(i)];
  const std::unique_ptr<DiscId, DiscIdDeleter> disc{discid_new()};
  if (!disc || discid_put(disc.get(), toc.firstTrack, toc.lastTrack, slots) == 0) return {};
  return discid_get_id(disc.get());
}

std::string MusicBrainzTocParameter(const MusicBrainzToc& toc) {
  std::string text = std::to_string(toc.firstTrack) + '+' + std::to_string(toc.lastTrack) + '+' +
                     std::to_string(toc.leadOut);
  for (const std::int32_t offset : toc.offsets) text += '+' + std::to_string(offset);
  return text;
}
