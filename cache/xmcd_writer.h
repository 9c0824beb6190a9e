//===- cache/xmcd_writer.h - Writing an entry as an xmcd file ----*- C++ -*-===//
//
// The inverse of CCddbClient::ParseEntry for what a result shows: the track
// offsets, the disc length, the disc ID, the disc title as "artist / title"
// and the track titles, in the xmcd layout of a ~/.cddb file, lines ending
// in LF. Values are escaped (\n \t \\) and cut over continuation lines as
// ParseEntry reads them in the ANSI code page in force, and the file names
// that code page ("# Locale charset:"), because under Shift_JIS a backslash
// byte can be the second half of a character rather than an escape.
//
// The titles' bytes are written as they are: the locale's encoding from a
// CDDB server, UTF-8 from other sources.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <string>

#include "cddb/disc_entry.h"

// The largest cache file written or read.
inline constexpr std::size_t kMaxXmcdFileBytes = 1024 * 1024;

// The longest piece of a value on one line; longer values go on over lines
// that repeat the keyword, well inside the 256 bytes xmcd allows a line.
inline constexpr std::size_t kXmcdValueBytesPerLine = 70;

// Writes `entry` as xmcd text into `text`. Fails, leaving `problem` to say
// why, when the text would not read back through ParseEntry as the same
// entry (a NUL byte in a title, an artist's name that holds " / ", bytes the
// code page cannot keep apart from the line ends) or would exceed
// kMaxXmcdFileBytes. Blanks around the artist and the title are not kept:
// ParseEntry trims them.
bool FormatXmcdEntry(const CDiscEntry& entry, std::string& text, std::string& problem);

// The name the "# Locale charset:" line gives the ANSI code page in force.
std::string LocaleCharsetName();
