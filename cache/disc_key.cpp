//===- cache/disc_key.cpp - What identifies a disc in the cache ----------===//
#include "cache/disc_key.h"

#include <cstdio>

#include "cddb/cddb_client.h"

// Builds the key from a table of contents and spells its ID as text.
CDiscKey DiscKeyFromToc(const Toc& toc) {
  CDiscKey key;
  key.discId = CCddbClient::ComputeDiscId(toc);
  key.frameOffsets = TrackFrameOffsets(toc);
  return key;
}

std::string DiscIdText(std::uint32_t discId) {
  // Eight digits and the terminating null: 0x3f becomes "0000003f".
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(discId));
  return text;
}
