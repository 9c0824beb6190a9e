//===- cache/disc_key.cpp - What identifies a disc in the cache ----------===//
#include "cache/disc_key.h"

#include <cstdio>

#include "cddb/cddb_client.h"

// Makes the key a cached entry is found by: ReadDiscKey reads the drive's table of contents and
// leaves the caller's key alone on failure, and DiscKeyFromToc computes the key from it.
CDiscKey DiscKeyFromToc(const Toc& toc) {
  CDiscKey key;
  key.discId = CCddbClient::ComputeDiscId(toc);
  // Stops before the lead-out. A track at 0:02, frame 0 gives (0 * 60 + 2) * 75 + 0 = 150.
  for (std::size_t i = 0; i + 1 < toc.size(); ++i)
    key.frameOffsets.push_back(static_cast<std::int32_t>(
        (std::int64_t{toc[i].minutes} * 60 + toc[i].seconds) * 75 + toc[i].frames));
  return key;
}

bool ReadDiscKey(const char* drive, CDiscKey& key) {
  if (drive == nullptr) return false;
  CCddbClient client;
  Toc toc;
  if (!client.ReadToc(toc, drive) || toc.size() < 2) return false;
  key = DiscKeyFromToc(toc);
  return true;
}

std::string DiscIdText(std::uint32_t discId) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(discId));
  return text;
}
