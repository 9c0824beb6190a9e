//===- musicbrainz/release_parser.h - The answer's JSON to entries -*- C++ -*-===//
//
// The discid resource answers in one of three shapes:
// - a disc (the ID is filed): {"id": <disc ID>, "releases": [...]}; in each
//   release the medium that holds the disc is the one whose "discs" list
//   the ID;
// - a release list (the ID is not filed, releases matched on the TOC):
//   {"release-count": n, "releases": [...]}; in each release, of the media
//   of the CD family (cd_formats.h) with as many tracks as the disc, the
//   one whose TOC is the disc's (a disc of its "discs" list with the disc's
//   offsets and length), else the one whose track lengths are the disc's
//   within kMusicBrainzTrackLengthToleranceMs each, else the first;
// - a CD stub: {"id": ..., "title": ..., "artist": ..., "tracks": [{"title"}...]}.
// Each release that has such a medium is a candidate, in the service's
// order; the lookup takes the first.
//
// A candidate entry holds the album title (the release's title), the
// artist (its artist credit as written: each name followed by its join
// phrase, "A feat. B") and the medium's track titles in position order, in
// UTF-8 as the service sends them, as every text inside the program is. A
// NUL character (\u0000) in a title becomes a space, as a line break does
// on the way to the screen, so that no title is cut.
// The disc fields (ID, offsets, length) are the caller's to fill.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cddb/disc_entry.h"

// What tells one release of a disc from another where several hold it: the
// year of its date, its country, the first label and catalogue number, the
// barcode; each empty where the release lacks it (or gives it in a shape
// that is not text: these are only shown, never needed).
// How the medium that holds the disc was told from the release's others.
enum class MusicBrainzMediumMatch {
  DiscId,       // its "discs" list names the disc's ID (a filed disc)
  Toc,          // it lists a disc of the same offsets and length
  TrackLengths, // its tracks last as long as the disc's, within the tolerance
  TrackCount,   // the first CD-family medium of the disc's track count
  Stub,         // a CD stub has no media
};

struct MusicBrainzReleaseFacts {
  std::string year;
  std::string country;
  std::string label;
  std::string catalogNumber;
  std::string barcode;
  // How its medium was found.
  MusicBrainzMediumMatch match = MusicBrainzMediumMatch::Stub;
  // The release's MBID (a CD stub's: its disc ID), its status ("Official",
  // "Promotion", ...) and disambiguation comment; the medium's format
  // ("CD"), its position in the release and the release's medium count
  // (0 where not given); every ISRC the medium's recordings carry, in track
  // order (the answer has them when the lookup asks inc=isrcs).
  std::string id{};
  std::string status{};
  std::string disambiguation{};
  std::string format{};
  int mediumPosition = 0;
  int mediumCount = 0;
  std::vector<std::string> isrcs{};
};

enum class MusicBrainzAnswer {
  Entries,    // at least one candidate
  NoEntry,    // a well-formed answer with no release (or medium) for the disc
  Malformed,  // not JSON, or JSON not in one of the three shapes
  Cancelled,  // the parse was abandoned: its thread's work was cancelled
};

// The disc the answer is read for: its MusicBrainz disc ID, its track count,
// and, where known, its track offsets and lead-out in frames as the lookup
// sent them (150 frames of pre-gap included); empty offsets: the TOC is not
// compared and a TOC match takes a medium by track count alone.
struct MusicBrainzDiscQuery {
  std::string discId;
  std::size_t trackCount = 0;
  std::vector<std::int32_t> offsets;
  std::int32_t leadOut = 0;
};

// How far a medium's track may be from the disc's in length and still fit.
// Pressings of one release differ: the nine TOCs filed for one real CD of
// fourteen tracks (tests/musicbrainz/fixtures/whipper_fuzzy_enhanced_cd.json)
// are up to 4.6 s away from the release's track lengths, most in the last
// track, whose end the lead-out's place decides.
inline constexpr std::int64_t kMusicBrainzTrackLengthToleranceMs = 5000;

// Whether the work of the calling thread has been cancelled (by default
// brisko::platform::CurrentThreadCancelled); the parse looks at it as it goes.
using MusicBrainzCancelled = std::function<bool()>;

// Parses `json` (at most kMusicBrainzMaxAnswer bytes; more is malformed) for
// `disc`. `candidates` and `facts` are replaced (one record per candidate, in
// step); on Malformed they are left empty and `problem` says what was wrong
// (a fixed text, never bytes of the answer). The parse takes time linear in
// the answer's size, refuses nesting deeper than any answer of the service
// before it builds anything, and is abandoned (Cancelled, nothing kept)
// when `cancelled` turns true while it runs.
MusicBrainzAnswer ParseMusicBrainzAnswer(std::string_view json, const MusicBrainzDiscQuery& disc,
                                         std::vector<CDiscEntry>& candidates,
                                         std::vector<MusicBrainzReleaseFacts>& facts,
                                         std::string& problem,
                                         const MusicBrainzCancelled& cancelled = {});

// The same for a disc known by ID and track count only.
MusicBrainzAnswer ParseMusicBrainzAnswer(std::string_view json, const std::string& discId,
                                         std::size_t trackCount, std::vector<CDiscEntry>& candidates,
                                         std::string& problem);
MusicBrainzAnswer ParseMusicBrainzAnswer(std::string_view json, const std::string& discId,
                                         std::size_t trackCount, std::vector<CDiscEntry>& candidates,
                                         std::vector<MusicBrainzReleaseFacts>& facts,
                                         std::string& problem);
