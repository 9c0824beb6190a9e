//===- cache/cache_source.h - The cache as the first source ------*- C++ -*-===//
//
// The entry cache behind the lookup interface, placed before every source
// that needs the network: when it supplies the disc's entry, no server is
// asked. Finds the entry of the lookup's disc by its CDDB disc ID and track
// offsets.
//
// For "ask again" (the lookup that replaces what is kept), the source is
// made with `skipRead`: it then supplies nothing, and the entry the network
// gives is stored over the old one as usual.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <vector>

#include "cache/entry_cache.h"
#include "lookup/lookup_source.h"

class CCacheSource : public CLookupSource {
public:
  CCacheSource(CEntryCache cache, bool skipRead)
      : m_cache{std::move(cache)}, m_skipRead{skipRead} {}

  // "cache"
  std::string Name() const override;

  // Found with the kept entry; NoEntry when none is kept for the disc (or
  // the cache is off or skipped, `detail` saying which); NoDisc without a
  // disc.
  SourceOutcome LookUp(const CLookupDisc& disc, CDiscEntry& entry) override;

  // The category of the entry the last LookUp found ("rock", "musicbrainz"...).
  const std::string& Category() const { return m_category; }

  // The warnings of the last LookUp, one line each, for the caller to print:
  // the cache's files that were passed over and why.
  const std::vector<std::string>& Warnings() const { return m_warnings; }

private:
  CEntryCache m_cache;
  bool m_skipRead;
  std::string m_category;
  std::vector<std::string> m_warnings;
};
