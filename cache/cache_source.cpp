//===- cache/cache_source.cpp - The cache as the first source ------------===//
#include "cache/cache_source.h"

#include "cache/disc_key.h"

// Answers a lookup from the entry cache: LookUp makes a key from the lookup's disc, searches with
// it and hands the entry over. The category and warnings are cleared first, so they describe the
// latest call alone.
std::string CCacheSource::Name() const { return "cache"; }

SourceOutcome CCacheSource::LookUp(const CLookupDisc& disc, CDiscEntry& entry) {
  m_category.clear();
  m_warnings.clear();
  if (!m_cache.Settings().enabled) return Outcome(SourceResult::NoEntry, "disabled");
  if (m_skipRead) return Outcome(SourceResult::NoEntry, "skipped");
  if (!disc.disc) return Outcome(SourceResult::NoDisc);
  CCacheSearch search = m_cache.Find(DiscKeyOf(*disc.disc));
  m_warnings = std::move(search.warnings);
  if (!search.found) return Outcome(SourceResult::NoEntry);
  // Written on a hit only; otherwise the caller's entry stays untouched.
  entry = std::move(search.found->entry);
  m_category = std::move(search.found->category);
  return Outcome(SourceResult::Found);
}
