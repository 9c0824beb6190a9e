//===- disc/disc.cpp - The disc a lookup asks about -----------------------===//
#include "disc/disc.h"

#include <cstddef>

#include "cddb/cddb_client.h"

// Derives track counts, frame offsets and entry fields from a Toc, whose last element is the
// lead-out and not a track. SetDiscFields combines the helpers, so sources filling an entry
// through it get the same values for the same disc.
CDisc AudioDiscFromToc(const Toc& toc) {
  CDisc disc;
  disc.toc = toc;
  disc.lastTrack = toc.empty() ? 0 : static_cast<int>(toc.size() - 1);
  disc.trackTypes.assign(static_cast<std::size_t>(disc.lastTrack), TrackType::Audio);
  return disc;
}

std::vector<std::int32_t> TrackFrameOffsets(const Toc& toc) {
  std::vector<std::int32_t> offsets;
  // Written as i + 1 < size() because size() - 1 would wrap around for an empty Toc.
  for (std::size_t i = 0; i + 1 < toc.size(); ++i)
    offsets.push_back(static_cast<std::int32_t>(FramesOf(toc[i])));
  return offsets;
}

std::int32_t LeadOutFrames(const Toc& toc) {
  return toc.empty() ? 0 : static_cast<std::int32_t>(FramesOf(toc.back()));
}

void SetDiscFields(const CDisc& disc, CDiscEntry& entry) {
  entry.m_discId = CCddbClient::ComputeDiscId(disc.toc);
  entry.m_frameOffsets = TrackFrameOffsets(disc.toc);
  entry.m_discLength = LeadOutFrames(disc.toc) / 75;
}
