//===- cache/xmcd_writer.h - Writing an entry as an xmcd file ----*- C++ -*-===//
//
// The inverse of CCddbClient::ParseEntry for what a result shows: the track
// offsets, the disc length, the disc ID, the disc title as "artist / title"
// and the track titles, in the xmcd layout of a ~/.cddb file, lines ending
// in LF. Values are escaped (\n \t \\) and cut over continuation lines as
// ParseEntry reads them.
//
// The file is in the entry's own encoding (CDiscEntry::m_encoding), so the
// titles' bytes are those the source sent, and a comment line names it
// ("# Entry charset: Shift_JIS"), which xmcd readers of other tools pass
// over: the file then reads the same under every locale.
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
// entry (a NUL byte in a title, an artist's name that holds " / ") or would exceed
// kMaxXmcdFileBytes. Blanks around the artist and the title are not kept:
// ParseEntry trims them.
bool FormatXmcdEntry(const CDiscEntry& entry, std::string& text, std::string& problem);

// The comment line that records an entry's encoding.
inline constexpr const char* kXmcdCharsetLabel = "# Entry charset:";
// That line for `encoding`, with its LF.
std::string XmcdCharsetLine(EntryEncoding encoding);
