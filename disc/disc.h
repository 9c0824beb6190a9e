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
#include <string>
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
  // The media catalogue number, 13 digits; empty when the disc has none or
  // the drive cannot read it.
  std::string mcn;
  // Each track's ISRC by track order, empty where it has none; the whole
  // list empty when no track has one.
  std::vector<std::string> isrcs;

  friend bool operator==(const CDisc&, const CDisc&) = default;
};

// Reads the disc in `drive` ("D:") through the cdaudio device with the
// commands ReadToc sends, asking each track's type beside its position
// (MCI_CDA_STATUS_TYPE_TRACK), then the drive itself for the Q channel's
// codes (ReadDiscCodes). False when `drive` is nullptr or the disc
// cannot be read; `disc` is then empty (no tracks).
bool ReadDisc(const char* drive, CDisc& disc);
// The same, with the MCI error of a failed read in `lastError` (0 when
// `drive` is nullptr), for a caller that tells the user why.
bool ReadDisc(const char* drive, CDisc& disc, std::int32_t& lastError);

// Asks the drive `drive` ("D:") for the disc's media catalogue number and
// each audio track's ISRC (DeviceIoControl, IOCTL_CDROM_READ_Q_CHANNEL),
// tracks numbered from disc.firstTrack as the cdaudio device numbers them, and keeps what NormalizeDiscCodes
// leaves. A drive that cannot answer leaves the disc without codes.
void ReadDiscCodes(const char* drive, CDisc& disc);

// What drives answer that is no code, taken as none: an MCN that is not 13
// digits or is all zeros; an ISRC that is not 12 letters and digits; and an
// ISRC that every track of several carries (drives that repeat one answer
// for every track). An ISRC list without any code left becomes empty.
void NormalizeDiscCodes(CDisc& disc);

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
