//===- musicbrainz/musicbrainz_toc_win32.cpp - The disc ID without libdiscid -===//
//
// Windows has no libdiscid here: the ID is computed by the published
// algorithm over BCrypt's SHA-1, which the tests hold to libdiscid's IDs.
//
//===----------------------------------------------------------------------===//
#include "musicbrainz/musicbrainz_toc.h"

#include "musicbrainz/musicbrainz_disc_id.h"

std::string MusicBrainzDiscId(const MusicBrainzToc& toc) { return ComputeMusicBrainzDiscId(toc); }
