//===- cdtext/cd_text_source.h - The disc's own titles as a source -*- C++ -*-===//
//
// A lookup source that asks no server: it reads the CD-Text the disc
// carries (cd_text_reader.h) and takes the block of the preferred language
// (cd_text.h). The entry holds UTF-8, as the MusicBrainz source's does:
//   m_title           the album title        m_artist   the album performer
//   m_trackTitles     one per track of the TOC, in track order; a track
//                     without a title (or whose title was left out) gets ""
//   m_discLength      the lead-out in frames / 75, rounded down
//   m_frameOffsets    the tracks' starts in frames; m_discId the CDDB disc ID
// The TOC is the lookup's disc; the drive is asked only for the packs. Track
// n of the TOC is the CD-Text's track (first track + n - 1), the first
// track as the block's size information gives it.
//
// No drive, no disc or an unreadable one: SourceResult::NoDisc. A disc
// without CD-Text, a drive that does not read it, or CD-Text without a
// block in a character code Brisko decodes: SourceResult::NoEntry. The
// reading is one short device request that cannot be cut short.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>

#include "cdtext/cd_text.h"
#include "lookup/lookup_source.h"

class CCdTextSource final : public CLookupSource {
public:
  explicit CCdTextSource(brisko::cdtext::CdTextPreference preference);
  // The preference of the environment's locale.
  CCdTextSource();

  std::string Name() const override;
  SourceOutcome LookUp(const CLookupDisc& disc, CDiscEntry& entry) override;
  // "cdtext": the disc's own titles, kept apart from every database's.
  std::string EntryCategory() const override { return "cdtext"; }

private:
  brisko::cdtext::CdTextPreference m_preference;
};
