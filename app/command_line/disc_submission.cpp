//===- app/disc_submission.cpp - Giving an unknown disc to MusicBrainz ----===//
#include "app/command_line/disc_submission.h"

#include <cstdint>
#include <map>
#include <vector>

#include "app/command_line/private_page.h"
#include "cdtext/cd_text.h"
#include "cdtext/cd_text_reader.h"
#include "musicbrainz/lookup_url.h"
#include "musicbrainz/musicbrainz_toc.h"

namespace {

using brisko::cdtext::CdTextBlock;

// A key not in the map gives an empty string, and the map is left as it was. Key 0 holds the
// album's own string, other keys a track's.
std::string StringOf(const std::map<int, std::string>& strings, int track) {
  const auto found = strings.find(track);
  return found != strings.end() ? found->second : std::string{};
}

// "first last lead-out offsets", space-separated.
std::string SpacedToc(const MusicBrainzToc& toc) {
  std::string text = MusicBrainzTocParameter(toc);
  // The parameter joins its numbers with '+', as a URL needs; the form's field takes spaces, so
  // "1+12" becomes "1 12".
  for (char& c : text)
    if (c == '+') c = ' ';
  return text;
}

} // namespace

MusicBrainzReleaseSeed SeedFromCdText(const CDisc& disc, const CdTextBlock& block) {
  const MusicBrainzToc toc = MusicBrainzTocFromDisc(disc);
  MusicBrainzReleaseSeed seed;
  seed.title = StringOf(block.titles, 0);
  seed.artist = StringOf(block.performers, 0);
  seed.barcode = disc.mcn;
  // A block in any other language leaves both fields unset.
  if (block.language == brisko::cdtext::kLanguageJapanese) {
    seed.language = "jpn";
    seed.script = "Jpan";
  } else if (block.language == brisko::cdtext::kLanguageEnglish) {
    seed.language = "eng";
    seed.script = "Latn";
  }
  seed.toc = SpacedToc(toc);
  // The tracks MusicBrainz files: up to the last audio track.
  for (int i = 0; i < toc.lastTrack; ++i) {
    // The block's strings are keyed by its own track numbers: with firstTrack 3, the first row
    // takes key 3.
    const int track = block.firstTrack + i;
    std::string artist = StringOf(block.performers, track);
    // A track without a performer takes the album's. A row is added even when its title is empty,
    // so later tracks keep their positions.
    seed.tracks.push_back({StringOf(block.titles, track), artist.empty() ? seed.artist : artist});
  }
  return seed;
}

MusicBrainzReleaseSeed SeedFromEntry(const CDisc& disc, const CDiscEntry& entry) {
  const MusicBrainzToc toc = MusicBrainzTocFromDisc(disc);
  MusicBrainzReleaseSeed seed;
  seed.title = entry.m_title;
  seed.artist = entry.m_artist;
  seed.barcode = disc.mcn;
  seed.toc = SpacedToc(toc);
  for (int i = 0; i < toc.lastTrack; ++i) {
    const auto index = static_cast<std::size_t>(i);
    // Rows follow the disc, not the entry: with 12 tracks and 10 titles, the last two rows have
    // empty titles; surplus titles are dropped.
    seed.tracks.push_back({index < entry.m_trackTitles.size() ? entry.m_trackTitles[index] : std::string{},
                           seed.artist});
  }
  return seed;
}

bool PrepareDiscSubmission(const char* drive, const CDisc& disc, const std::string& baseUrl,
                           const CDiscEntry* known, DiscSubmission& submission, std::string& error) {
  const MusicBrainzToc toc = MusicBrainzTocFromDisc(disc);
  const std::string discId = MusicBrainzDiscId(toc);
  // Checked first, since the ID also names the page file below; `submission` is still untouched on
  // this return.
  if (discId.empty()) {
    error = "no MusicBrainz disc ID for the disc";
    return false;
  }
  // Clears a reused object, as the attach path at the end never sets `seeded`.
  submission = {};
  std::vector<std::uint8_t> data;
  // A failed read counts as a disc without CD-Text, not as an error.
  const brisko::cdtext::CdText text =
      brisko::cdtext::ReadCdTextFromDrive(drive, data).status == brisko::cdtext::CdTextRead::Read
          ? brisko::cdtext::DecodeCdText(data)
          : brisko::cdtext::CdText{};
  const CdTextBlock* block =
      brisko::cdtext::ChooseCdTextBlock(text, brisko::cdtext::CdTextPreferenceFromEnvironment());
  // A block with track titles but no album title does not count, and the kept entry or the attach
  // page serves instead.
  const bool fromCdText = block != nullptr && block->titles.count(0) != 0;
  if (fromCdText || (known != nullptr && !known->m_title.empty())) {
    // Dereferencing `known` holds here: without CD-Text, the condition above has found it
    // non-null.
    const std::string page =
        ReleaseSeedPage(baseUrl, fromCdText ? SeedFromCdText(disc, *block) : SeedFromEntry(disc, *known));
    if (!WritePrivatePage("submit-" + discId + ".html", page, submission.target, error)) return false;
    submission.seeded = true;
    return true;
  }
  submission.target = MusicBrainzAttachUrl(baseUrl, toc);
  return true;
}
