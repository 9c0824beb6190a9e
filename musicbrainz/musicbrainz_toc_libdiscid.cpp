//===- musicbrainz/musicbrainz_toc_libdiscid.cpp - The disc ID by libdiscid -===//
#include "musicbrainz/musicbrainz_toc.h"

#include <discid/discid.h>

#include <memory>

namespace {

struct DiscIdDeleter {
  void operator()(DiscId* disc) const { discid_free(disc); }
};

// libdiscid's array: the lead-out at index 0, each track's offset at the
// index of its number.
constexpr int kDiscIdSlots = 100;

} // namespace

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
