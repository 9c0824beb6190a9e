//===- disc/disc.h - The disc a lookup asks about -----------------*- C++ -*-===//
//
// One reading of the disc in a drive, taken once when a lookup starts and
// handed to the cache and to every source, so that they all name the same
// disc: the table of contents (each track's start and the lead-out), the
// first and last track numbers and each track's type. An enhanced CD has
// audio tracks and then a data track; a CDDB disc ID counts every track,
// while MusicBrainz leaves trailing data tracks out, so both need the types.
//
// Also the frames arithmetic every reader of a Toc needs, written once: the
// tracks' starts and the lead-out as absolute frames (75 a second, the 150
// before track 1 counted), and the disc's own fields of an entry.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <vector>

#include "cddb/disc_entry.h"
#include "disc/toc.h"

enum class TrackType { Audio, Data };

struct CDisc {
  // The tracks' starts and the lead-out, as ReadToc reads them.
  Toc toc;
  // The cdaudio device numbers tracks from 1, whatever the disc calls its
  // first track.
  int firstTrack = 1;
  int lastTrack = 0;
  // One per track, in track order.
  std::vector<TrackType> trackTypes;

  friend bool operator==(const CDisc&, const CDisc&) = default;
};

// Reads the disc in `drive` ("D:") through the cdaudio device with the
// commands ReadToc sends, asking each track's type beside its position
// (MCI_CDA_STATUS_TYPE_TRACK). False when `drive` is nullptr or the disc
// cannot be read; `disc` is then empty (no tracks).
bool ReadDisc(const char* drive, CDisc& disc);
// The same, with the MCI error of a failed read in `lastError` (0 when
// `drive` is nullptr), for a caller that tells the user why.
bool ReadDisc(const char* drive, CDisc& disc, std::int32_t& lastError);

// The disc a Toc describes when every track is an audio track.
CDisc AudioDiscFromToc(const Toc& toc);

// Each track's start in absolute frames, in track order (the lead-out left
// out); empty for a Toc without a track.
std::vector<std::int32_t> TrackFrameOffsets(const Toc& toc);

// The lead-out in absolute frames; 0 for an empty Toc.
std::int32_t LeadOutFrames(const Toc& toc);

// The disc's own fields of `entry`, as an xmcd entry of the disc holds
// them: the CDDB disc ID, the track offsets in frames and the length in
// whole seconds (the lead-out's frames / 75, rounded down).
void SetDiscFields(const CDisc& disc, CDiscEntry& entry);
