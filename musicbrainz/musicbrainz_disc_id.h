//===- musicbrainz/musicbrainz_disc_id.h - The disc ID computed here -*- C++ -*-===//
//
// The MusicBrainz disc ID by the service's published algorithm, for systems
// without libdiscid: the first and last track numbers ("%02X" each), then
// the lead-out and the offsets of tracks 1 to 99 ("%08X" each, 0 for a
// track the disc lacks) are one text, whose SHA-1 (the system's, see
// sha1_digest.h) is written in base64 with '.', '_' and '-' in place of
// '+', '/' and '='. The TOCs it refuses are those libdiscid refuses.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>

#include "musicbrainz/musicbrainz_toc.h"

// The 28-character disc ID of `toc`; empty when the TOC is refused (a
// first track below 1 or after the last, a last track above 99, offsets
// that do not match the count, a lead-out beyond 90 minutes, an offset
// after the lead-out or before the one in front of it) or the system's
// SHA-1 fails.
std::string ComputeMusicBrainzDiscId(const MusicBrainzToc& toc);
