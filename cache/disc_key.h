//===- cache/disc_key.h - What identifies a disc in the cache ----*- C++ -*-===//
//
// A cached entry is found by the disc's CDDB ID (its file name) and kept
// only when the track offsets stored in it are the disc's own: two discs can
// share an ID, and only the offsets tell them apart.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disc/disc.h"
#include "disc/toc.h"

struct CDiscKey {
  std::uint32_t discId = 0;
  // Where each track starts, in frames, counting the 150 before track 1.
  std::vector<std::int32_t> frameOffsets;

  friend bool operator==(const CDiscKey&, const CDiscKey&) = default;
};

// The key of a disc whose table of contents is `toc` (at least one track and
// the lead-out): the CDDB disc ID and the offsets a query sends, every
// track counted, data tracks too.
CDiscKey DiscKeyFromToc(const Toc& toc);

// The key of the disc a lookup read.
inline CDiscKey DiscKeyOf(const CDisc& disc) { return DiscKeyFromToc(disc.toc); }

// The disc ID as a file name: eight lower-case hexadecimal digits.
std::string DiscIdText(std::uint32_t discId);
