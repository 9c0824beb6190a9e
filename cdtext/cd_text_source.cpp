//===- cdtext/cd_text_source.cpp - The disc's own titles as a source ------===//
#include "cdtext/cd_text_source.h"

#include <cstdint>
#include <vector>

#include "cdtext/cd_text_reader.h"

using brisko::cdtext::CdText;
using brisko::cdtext::CdTextBlock;
using brisko::cdtext::CdTextPreference;
using brisko::cdtext::CdTextRead;
using brisko::cdtext::CdTextReadResult;

namespace {

// Makes a lookup entry out of the disc's own CD-Text. LookUp reads the packs, decodes them,
// chooses a block by the stored preference and joins its strings with the fields computed from the
// TOC. Every failure returns before `entry` is touched, so the caller's entry changes only when
// the result is Found.
std::string StringOf(const std::map<int, std::string>& strings, int track) {
  const auto found = strings.find(track);
  return found != strings.end() ? found->second : std::string{};
}

} // namespace

CCdTextSource::CCdTextSource(CdTextPreference preference) : m_preference{preference} {}

CCdTextSource::CCdTextSource() : CCdTextSource{brisko::cdtext::CdTextPreferenceFromEnvironment()} {}

std::string CCdTextSource::Name() const { return "CD-Text"; }

SourceOutcome CCdTextSource::LookUp(const CLookupDisc& disc, CDiscEntry& entry) {
  if (disc.drive == nullptr || !disc.disc) return Outcome(SourceResult::NoDisc);
  const Toc& toc = disc.disc->toc;

  std::vector<std::uint8_t> data;
  const CdTextReadResult read = brisko::cdtext::ReadCdTextFromDrive(disc.drive, data);
  switch (read.status) {
  case CdTextRead::Read: break;
  case CdTextRead::NoDrive:
  case CdTextRead::NoDisc: return Outcome(SourceResult::NoDisc);
  case CdTextRead::Refused: return Outcome(SourceResult::NoEntry);
  case CdTextRead::Failed: {
    // The TOC was read, so the disc is there; the drive would not give its
    // CD-Text, which for the user is no CD-Text.
    SourceOutcome outcome = Outcome(SourceResult::NoEntry);
    outcome.detail = "error " + std::to_string(read.error);
    return outcome;
  }
  }

  const CdText text = brisko::cdtext::DecodeCdText(data);
  const CdTextBlock* block = brisko::cdtext::ChooseCdTextBlock(text, m_preference);
  // One title of any kind or an album performer is enough. Performers of single tracks alone are
  // not, since the entry filled below takes none of them.
  if (block == nullptr || (block->titles.empty() && block->performers.count(0) == 0))
    return Outcome(SourceResult::NoEntry);

  // The last Toc element is the lead-out, so 13 elements mean 12 tracks.
  const std::size_t count = toc.size() - 1;
  entry = CDiscEntry{};
  SetDiscFields(*disc.disc, entry);
  entry.m_title = StringOf(block->titles, 0);
  entry.m_artist = StringOf(block->performers, 0);
  // Runs over the TOC's tracks, not the block's titles, so the list matches the TOC even where
  // titles are missing. With firstTrack 5, index 0 takes the title of track 5.
  for (std::size_t i = 0; i < count; ++i)
    entry.m_trackTitles.push_back(StringOf(block->titles, block->firstTrack + static_cast<int>(i)));
  return Outcome(SourceResult::Found);
}
