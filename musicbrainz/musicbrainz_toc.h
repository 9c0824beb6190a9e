//===- musicbrainz/musicbrainz_toc.h - The TOC as MusicBrainz takes it -*- C++ -*-===//
//
// MusicBrainz names a disc by its own disc ID (28 characters of a SHA-1 in
// a URL-safe base64), computed by libdiscid from the first and last track
// numbers, the lead-out and the track offsets, all in frames with the 150
// frames before track 1 counted. The same numbers, joined by '+', make the
// "toc" parameter by which the service also finds releases whose disc IDs
// differ slightly.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disc/toc.h"

struct MusicBrainzToc {
  int firstTrack = 1;
  int lastTrack = 0;
  std::int32_t leadOut = 0;           // frames
  std::vector<std::int32_t> offsets;  // frames, one per track from firstTrack
};

// The table of contents the cdaudio device reads. The device numbers tracks
// from 1 whatever the disc's first track number is, so firstTrack is 1.
// Empty (lastTrack 0) for a Toc without a track and its lead-out.
MusicBrainzToc MusicBrainzTocFromToc(const Toc& toc);

// The MusicBrainz disc ID, by libdiscid (on Windows computed the same way,
// musicbrainz_disc_id.h); empty when libdiscid refuses the TOC (no tracks,
// more than 99, offsets out of order, a lead-out before the last track).
std::string MusicBrainzDiscId(const MusicBrainzToc& toc);

// "first+last+leadout+offset1+...+offsetN", the lookup's "toc" parameter.
std::string MusicBrainzTocParameter(const MusicBrainzToc& toc);
