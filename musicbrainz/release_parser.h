//===- musicbrainz/release_parser.h - The answer's JSON to entries -*- C++ -*-===//
//
// The discid resource answers in one of three shapes:
// - a disc (the ID is filed): {"id": <disc ID>, "releases": [...]}; in each
//   release the medium that holds the disc is the one whose "discs" list
//   the ID;
// - a release list (the ID is not filed, releases matched on the TOC):
//   {"release-count": n, "releases": [...]}; in each release the first
//   medium of format "CD" with as many tracks as the disc;
// - a CD stub: {"id": ..., "title": ..., "artist": ..., "tracks": [{"title"}...]}.
// Each release that has such a medium is a candidate, in the service's
// order; the lookup takes the first.
//
// A candidate entry holds the album title (the release's title), the
// artist (its artist credit as written: each name followed by its join
// phrase, "A feat. B") and the medium's track titles in position order, in
// UTF-8 as the service sends them; the result text converts them to the
// locale's encoding. A NUL character (\u0000) in a title becomes a space,
// as a line break does on the way to the screen, so that no title is cut.
// The disc fields (ID, offsets, length) are the caller's to fill.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cddb/disc_entry.h"

// What tells one release of a disc from another where several hold it: the
// year of its date, its country, the first label and catalogue number, the
// barcode; each empty where the release lacks it (or gives it in a shape
// that is not text: these are only shown, never needed).
struct MusicBrainzReleaseFacts {
  std::string year;
  std::string country;
  std::string label;
  std::string catalogNumber;
  std::string barcode;
};

enum class MusicBrainzAnswer {
  Entries,    // at least one candidate
  NoEntry,    // a well-formed answer with no release (or medium) for the disc
  Malformed,  // not JSON, or JSON not in one of the three shapes
};

// Parses `json` (at most kMusicBrainzMaxAnswer bytes; more is malformed) for
// the disc `discId` of `trackCount` tracks. `candidates` is replaced; on
// Malformed it is left empty and `problem` says what was wrong (a fixed
// text, never bytes of the answer).
MusicBrainzAnswer ParseMusicBrainzAnswer(std::string_view json, const std::string& discId,
                                         std::size_t trackCount, std::vector<CDiscEntry>& candidates,
                                         std::string& problem);
// The same, with `facts` replaced by one record per candidate, in step.
MusicBrainzAnswer ParseMusicBrainzAnswer(std::string_view json, const std::string& discId,
                                         std::size_t trackCount, std::vector<CDiscEntry>& candidates,
                                         std::vector<MusicBrainzReleaseFacts>& facts,
                                         std::string& problem);
