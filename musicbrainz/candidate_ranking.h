//===- musicbrainz/candidate_ranking.h - Which release the disc is -*- C++ -*-===//
//
// A disc ID often belongs to several releases (editions, countries,
// reissues). The disc itself says which: its media catalogue number is the
// release's barcode, and its tracks' ISRCs are those of the release's
// recordings. The candidates are ranked by that evidence, strongest first:
//   1. the medium named by the disc's ID over one matched on the TOC;
//   2. a barcode equal to the MCN (an EAN-13, or a UPC-A of 12 digits,
//      which the MCN carries with a leading 0);
//   3. more of the disc's ISRCs among the medium's recordings;
//   4. the status "Official" over any other.
// Candidates equal on all four keep the service's order, so that the same
// answer always gives the same list and `--choose N` names the same one.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "disc/disc.h"
#include "musicbrainz/release_parser.h"

struct MusicBrainzEvidence {
  bool discId = false;        // its medium lists the disc's ID
  bool barcode = false;       // its barcode is the disc's MCN
  std::size_t isrcs = 0;      // the disc's ISRCs its recordings carry
  std::size_t discIsrcs = 0;  // the ISRCs the disc carries
  bool official = false;      // its status is "Official"

  friend bool operator==(const MusicBrainzEvidence&, const MusicBrainzEvidence&) = default;
};

// Whether `barcode` (as the release gives it) is the media catalogue number
// `mcn` (13 digits): the same 13 digits, or 12 that the MCN gives after a 0.
// Never for an empty one.
bool BarcodeIsMcn(const std::string& barcode, const std::string& mcn);

MusicBrainzEvidence EvidenceOf(const CDisc& disc, const MusicBrainzReleaseFacts& facts);

// The candidates' indices, best first (stable: ties keep the given order).
std::vector<std::size_t> RankByEvidence(const std::vector<MusicBrainzEvidence>& evidence);

// Whether the best of `ranked` (evidence in ranked order) is taken without
// asking: it alone has the strongest evidence by barcode or ISRCs, both a
// barcode match or ISRCs found and a better rank than the second on the
// first three keys.
bool BestTakenWithoutAsking(const std::vector<MusicBrainzEvidence>& ranked);

// What ranked it, as the chooser shows it: "バーコード一致" and
// "ISRC 11/12" where they count, joined by ", "; empty when neither does.
std::string EvidenceText(const MusicBrainzEvidence& evidence);
