//===- musicbrainz/musicbrainz_toc.h - The TOC as MusicBrainz takes it -*- C++ -*-===//
//
// MusicBrainz names a disc by its own disc ID (28 characters of a SHA-1 in
// a URL-safe base64), computed by libdiscid from the first and last track
// numbers, the lead-out and the track offsets, all in frames with the 150
// frames before track 1 counted. The same numbers, joined by '+', make the
// "toc" parameter by which the service also finds releases whose disc IDs
// differ slightly.
//
// An enhanced CD (audio tracks, then a data track in a second session) is
// known to the service as libdiscid reads it from a drive: without its
// trailing data tracks, and with the lead-out 11400 frames before the first
// of them (the gap a second session leaves: lead-out, lead-in and pre-gap
// of the first session's end). A data track before the audio tracks stays.
// The CDDB disc ID counts every track and the real lead-out.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disc/disc.h"
#include "disc/toc.h"

struct MusicBrainzToc {
  int firstTrack = 1;
  int lastTrack = 0;
  std::int32_t leadOut = 0;           // frames
  std::vector<std::int32_t> offsets;  // frames, one per track from firstTrack
};

// The disc as MusicBrainz files it: the tracks up to the last audio track,
// and for a disc that goes on past it in data tracks, the lead-out at the
// next track's start less 11400 frames. The device numbers tracks from 1
// whatever the disc's first track number is, so firstTrack is 1. Empty
// (lastTrack 0) for a disc without an audio track and its lead-out.
MusicBrainzToc MusicBrainzTocFromDisc(const CDisc& disc);

// The same for a Toc all of whose tracks are audio tracks.
MusicBrainzToc MusicBrainzTocFromToc(const Toc& toc);

// The frames a second session costs before its first track's start.
inline constexpr std::int32_t kSessionGapFrames = 11400;

// The MusicBrainz disc ID, by libdiscid (on Windows computed the same way,
// musicbrainz_disc_id.h); empty when libdiscid refuses the TOC (no tracks,
// more than 99, offsets out of order, a lead-out before the last track).
std::string MusicBrainzDiscId(const MusicBrainzToc& toc);

// "first+last+leadout+offset1+...+offsetN", the lookup's "toc" parameter.
std::string MusicBrainzTocParameter(const MusicBrainzToc& toc);
