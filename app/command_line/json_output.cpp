//===- app/json_output.cpp - The command line's answers as JSON ----------===//
#include "app/command_line/json_output.h"

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "cache/disc_key.h"
#include "cddb/cddb_client.h"
#include "cddb/entry_encoding.h"
#include "cddb/entry_fields.h"
#include "musicbrainz/musicbrainz_toc.h"

namespace {

using nlohmann::ordered_json;

// CD audio runs at 75 frames a second. Dividing by it drops the remainder, so a lead-out of 15074
// frames gives 200 seconds.
constexpr std::int32_t kFramesPerSecond = 75;

// Text that is not UTF-8 (a CDDB candidate line in the locale's bytes) as
// UTF-8, so that the document is valid whatever came in.
std::string Utf8(const std::string& text, bool utf8) {
  // The flag alone is not enough: bytes marked as UTF-8 that fail the check are decoded like any
  // outside text.
  if (utf8 && IsValidUtf8(text)) return text;
  return DecodeOutsideText(text).utf8;
}

ordered_json DiscObject(const std::string& drive, const CDisc& disc) {
  const std::vector<std::int32_t> offsets = TrackFrameOffsets(disc.toc);
  const std::int32_t leadOut = LeadOutFrames(disc.toc);
  ordered_json tracks = ordered_json::array();
  // The track types set the number of rows; a row beyond the end of the offsets gets offset 0
  // instead of reading past them.
  for (std::size_t i = 0; i < disc.trackTypes.size(); ++i)
    tracks.push_back({{"number", disc.firstTrack + static_cast<int>(i)},
                      {"type", disc.trackTypes[i] == TrackType::Audio ? "audio" : "data"},
                      {"offset", i < offsets.size() ? offsets[i] : 0}});
  // An empty ID becomes JSON null below, so the key is there for every disc.
  const std::string musicBrainzId = MusicBrainzDiscId(MusicBrainzTocFromDisc(disc));
  return {{"drive", drive},
          {"cddb_id", DiscIdText(CCddbClient::ComputeDiscId(disc.toc))},
          {"musicbrainz_id", musicBrainzId.empty() ? ordered_json() : ordered_json(musicBrainzId)},
          {"toc",
           {{"first_track", disc.firstTrack},
            {"last_track", disc.lastTrack},
            {"offsets", offsets},
            {"lead_out", leadOut},
            {"length_seconds", leadOut / kFramesPerSecond}}},
          {"tracks", tracks}};
}

// The replace handler puts U+FFFD in place of invalid UTF-8, where the library's default would
// throw.
std::string Dumped(const ordered_json& document) {
  // Readable, and UTF-8 as it stands (no \u escapes but for controls).
  return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

std::optional<int> Year(const CDiscEntry& entry) {
  const std::optional<std::string> text = FieldValue(entry.m_fields, "DYEAR");
  // One to four characters pass, which also keeps the sum below far from overflow: "1997" gives
  // 1997, "97" gives 97, and "1997-05" is turned away by its length.
  if (!text || text->empty() || text->size() > 4) return std::nullopt;
  int year = 0;
  for (const char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
    year = year * 10 + (c - '0');
  }
  return year;
}

std::optional<std::string> Genre(const CDiscEntry& entry) {
  std::optional<std::string> genre = FieldValue(entry.m_fields, "DGENRE");
  // Trimmed before the test for empty, so a genre of blanks alone counts as none.
  if (genre) CCddbClient::Trim(*genre);
  if (genre && genre->empty()) return std::nullopt;
  return genre;
}

// A compilation's track title "Artist / Title" names the track's own
// artist; elsewhere a " / " belongs to the title.
bool IsCompilation(const std::string& artist) {
  // Only the start is compared, case included: "Various Artists" matches, "various artists" does
  // not.
  return artist.starts_with("Various") || artist.starts_with("V.A.") || artist.starts_with("VA");
}

} // namespace

std::string DiscJson(const std::string& drive, const CDisc& disc) {
  // The library reads a braced list of pairs that each begin with a string as an object, so this
  // is an object with one key, not an array.
  return Dumped({{"disc", DiscObject(drive, disc)}});
}

std::string EntryJson(const std::string& drive, const CDisc& disc, const CDiscEntry& entry,
                      const JsonSource& source) {
  const std::vector<std::int32_t> offsets = TrackFrameOffsets(disc.toc);
  const std::int32_t leadOut = LeadOutFrames(disc.toc);
  ordered_json tracks = ordered_json::array();
  const bool compilation = IsCompilation(entry.m_artist);
  for (std::size_t i = 0; i < entry.m_trackTitles.size(); ++i) {
    std::string title = entry.m_trackTitles[i];
    ordered_json track = {{"number", static_cast<int>(i) + 1}, {"title", title}};
    // The first separator decides: on a compilation "A / B / C" gives artist "A" and title "B /
    // C".
    const std::size_t split = title.find(" / ");
    if (compilation && split != std::string::npos) {
      std::string artist = title.substr(0, split);
      std::string own = title.substr(split + 3);
      CCddbClient::Trim(artist);
      CCddbClient::Trim(own);
      track["title"] = own;
      // The track's artist is written only when it differs from the album's, so a missing key
      // means the album's artist.
      if (artist != entry.m_artist) track["artist"] = artist;
    }
    // A title without an offset in the table of contents keeps its row but gets no length.
    if (i < offsets.size()) {
      // A track ends where the next begins, the last one at the lead-out. Offsets 150 and 15150
      // give 15000 frames, 200 seconds; the frames keep what the whole seconds drop.
      const std::int32_t end = i + 1 < offsets.size() ? offsets[i + 1] : leadOut;
      const std::int32_t frames = end - offsets[i];
      track["length"] = {{"seconds", frames / kFramesPerSecond}, {"frames", frames}};
    }
    tracks.push_back(std::move(track));
  }
  const std::optional<int> year = Year(entry);
  const std::optional<std::string> genre = Genre(entry);
  // Year and genre are null when unknown, so their keys stay. The album's length is the entry's
  // own figure, while the one inside "disc" is worked out from the lead-out.
  ordered_json document = {
      {"disc", DiscObject(drive, disc)},
      {"source", {{"name", source.name}, {"cached", source.cached}}},
      {"album", entry.m_title},
      {"artist", entry.m_artist},
      {"year", year ? ordered_json(*year) : ordered_json()},
      {"genre", genre ? ordered_json(*genre) : ordered_json()},
      {"length_seconds", entry.m_discLength},
      {"tracks", tracks},
  };
  return Dumped(document);
}

std::string CandidatesJson(const std::string& drive, const CDisc& disc,
                           const std::vector<CCandidate>& candidates) {
  ordered_json list = ordered_json::array();
  for (std::size_t i = 0; i < candidates.size(); ++i)
    list.push_back({{"number", static_cast<int>(i) + 1},
                    {"source", candidates[i].source},
                    {"text", Utf8(candidates[i].text, candidates[i].utf8)}});
  return Dumped({{"disc", DiscObject(drive, disc)}, {"candidates", list}});
}

std::string CdTextJson(const std::string& drive, const CDisc& disc, const std::string& listing) {
  ordered_json lines = ordered_json::array();
  // A line feed ends a line rather than starting one: "a\n\nb\n" gives "a", "" and "b", with no
  // empty line after the last. An empty listing gives an empty array.
  for (std::size_t start = 0; start < listing.size();) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    lines.push_back(listing.substr(start, end - start));
    start = end + 1;
  }
  return Dumped({{"disc", DiscObject(drive, disc)}, {"cd_text", lines}});
}
