//===- app/disc_submission.h - Giving an unknown disc to MusicBrainz -*- C++ -*-===//
//
// What `brisko --submit` and the window's "MusicBrainz に登録(&M)…" open for
// the disc in a drive: with CD-Text, a local page posting the release
// editor's seeded form (musicbrainz/release_seed.h) built from the block
// the locale prefers (else from an entry a CDDB server gave); without
// either, the service's attach page for the disc ID.
// The page is written into the user's private folder (private_page.h) and
// opened in the desktop's browser (url_opener.h).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>

#include "cddb/disc_entry.h"
#include "disc/disc.h"
#include "musicbrainz/release_seed.h"

namespace brisko::cdtext {
struct CdTextBlock;
}

// The seed of `block` for `disc`: the album title and performer, each audio
// track's title and performer (by the block's track numbers), the MCN as
// barcode, the TOC as MusicBrainz files it; the language and script of a
// Japanese block jpn/Jpan, of an English one eng/Latn.
MusicBrainzReleaseSeed SeedFromCdText(const CDisc& disc, const brisko::cdtext::CdTextBlock& block);

// The seed of an entry another source found (a CDDB server's), for `disc`:
// its title, artist and track titles (the UTF-8 of the entry), the MCN as
// barcode and the TOC; the language and script unknown.
MusicBrainzReleaseSeed SeedFromEntry(const CDisc& disc, const CDiscEntry& entry);

struct DiscSubmission {
  // What is opened: the attach page's URL, or the written page's path.
  std::string target;
  // Whether `target` is the local page of a seeded form.
  bool seeded = false;
};

// Prepares what to open for `disc` in `drive` on the service at `baseUrl`,
// writing the page when the disc has CD-Text, or else when `known` (nullptr:
// none) is an entry a CDDB server gave for it. False with `error` (a line for
// the user) when the disc has no MusicBrainz disc ID or the page cannot be
// written.
bool PrepareDiscSubmission(const char* drive, const CDisc& disc, const std::string& baseUrl,
                           const CDiscEntry* known, DiscSubmission& submission, std::string& error);
