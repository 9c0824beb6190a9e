//===- cache/xmcd_writer.h - Writing an entry as an xmcd file ----*- C++ -*-===//
//
// The inverse of CCddbClient::ParseEntry: the track offsets, the disc
// length, the source it came from and every keyword line as the source sent
// it (EXTD, EXTTn, PLAYORDER, DYEAR, DGENRE and any other, in their order),
// in the xmcd layout of a ~/.cddb file, lines ending in LF. An entry of a
// source that sends no xmcd gets lines made from what it holds: the disc
// title as "artist / title", the track titles, the notes and the play
// order, values escaped (\n \t \\) and cut over continuation lines as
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
// The comment line that counts the keyword lines below it
// ("# Keyword lines: 17"): a file cut short holds fewer.
inline constexpr const char* kXmcdKeywordCountLabel = "# Keyword lines:";
// The comment line that records where the entry came from
// ("# Source: www.gnudb.org:80").
inline constexpr const char* kXmcdSourceLabel = "# Source:";
// That line for `encoding`, with its LF.
std::string XmcdCharsetLine(EntryEncoding encoding);
