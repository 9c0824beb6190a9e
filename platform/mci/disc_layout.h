//===- platform/mci/disc_layout.h - A disc's track layout --------*- C++ -*-===//
//
// What the cdaudio device knows of a disc: the number of its first track,
// the start of each track and the lead-out, all in absolute frames (75 a
// second, the 150 frames before track 1 included). Both backends describe a
// disc this way, and both are held to the same checks, so a virtual drive
// cannot describe a disc that a real drive could not have.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/mci/mmsystem.h"

namespace brisko::platform {

// The largest position a packed MSF value can carry: 255:59:74.
inline constexpr DWORD kMaxDiscFrames = 255u * 4500u + 59u * 75u + 74u;
inline constexpr int kMaxTracks = 99;

struct DiscLayout {
  int firstTrack = 1;
  std::vector<DWORD> trackStarts; // one per track, in track order
  DWORD leadOut = 0;
  // One per track, true for a data track; empty when every track is audio.
  std::vector<bool> dataTracks;
  // The media catalogue number as the disc's Q channel carries it (13
  // digits), empty when the disc has none; each track's ISRC (12
  // characters) by the track's place from the first, empty where it has
  // none, and the whole list empty when no track has one.
  std::string mcn;
  std::vector<std::string> isrcs;

  friend bool operator==(const DiscLayout&, const DiscLayout&) = default;
};

// 0 when `layout` is a possible disc: tracks numbered within 1..99, at least
// one, starts strictly increasing, the lead-out after the last start and no
// later than kMaxDiscFrames, and the track types (if given) one per track.
// MCIERR_BAD_TOC otherwise.
MCIERROR ValidateDiscLayout(const DiscLayout& layout);

// Whether the `index`-th track (from 0) of `layout` is a data track.
bool IsDataTrack(const DiscLayout& layout, std::size_t index);

// Whether `layout` has an audio track at all: a disc of data tracks only is
// no audio disc (MCIERR_NOT_AUDIO_DISC for both backends).
bool HasAudioTrack(const DiscLayout& layout);

// Reads the text of a TOC file: one line `FIRST LAST LEADOUT OFFSET1 ...
// OFFSETn` of decimal frame counts separated by blanks, optionally followed
// by a line `data N ...` naming the disc's data tracks by their numbers
// (FIRST to LAST), a line `mcn DIGITS` (the media catalogue number, 13
// digits) and lines `isrc N CODE` (track N's ISRC: 12 letters and digits,
// the letters in capitals as the Q channel has them); blank lines and lines whose first non-blank character is
// '#' are skipped, and a line may end in CR. Returns 0 with `layout`
// filled; MCIERR_DEVICE_NOT_READY (no disc) when there is no TOC line;
// MCIERR_BAD_TOC when the text is not a valid table of contents (anything
// but digits, a count that does not match the offsets, a second TOC or data
// line, a data line before the TOC line or naming a track twice or one the
// disc lacks, an mcn or isrc line before the TOC line, twice (for one
// track) or not of the code's shape, or a layout ValidateDiscLayout refuses).
MCIERROR ParseTocText(const std::string& text, DiscLayout& layout);

// Whether `code` has the shape of a media catalogue number as the Q channel
// carries it (13 digits), or of an ISRC (12 characters: country and
// registrant in capitals or digits, year and designation in digits; the Q
// channel has no lower case).
bool IsMcnShape(const std::string& code);
bool IsIsrcShape(const std::string& code);

// Converts absolute frames to a packed MSF value (minutes, seconds, frames).
DWORD PackedMsfFromFrames(DWORD frames);

} // namespace brisko::platform
