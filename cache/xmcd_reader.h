//===- cache/xmcd_reader.h - Reading a cached xmcd file ----------*- C++ -*-===//
//
// A cache file is an xmcd entry without the status line of a "cddb read"
// answer; it is read through CCddbClient::ParseEntry behind a status line of
// its own. The file comes from the disc and may be anything: a stranger's
// ~/.cddb, a file cut short by a full disc, a binary. Whatever it holds is
// either read whole or refused with one line saying why.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cddb/disc_entry.h"

enum class XmcdFileResult {
  Read,    // `entry` holds the file's entry
  Absent,  // no such file
  Refused, // the file is there but unreadable, too large or damaged; see `problem`
};

// Parses the text of a cache file. Fails, with `problem` saying why, on a
// NUL byte, more than kMaxXmcdFileBytes, a text that does not end with the
// PLAYORDER line (cut short) or an entry ParseEntry refuses. The text is
// decoded first, in the encoding its "# Entry charset:" line names, else in
// the one detected from its bytes; `entry` records which.
bool ParseXmcdText(const std::string& text, CDiscEntry& entry, std::string& problem);

// Reads and parses the file at `path`: a regular file of at most
// kMaxXmcdFileBytes. With `discIds`, also lists the IDs of its DISCID lines.
XmcdFileResult ReadXmcdFile(const std::string& path, CDiscEntry& entry, std::string& problem,
                            std::vector<std::uint32_t>* discIds = nullptr);

// Every disc ID the DISCID lines of `text` list, in order. An entry of the
// CDDB database may stand for several discs ("DISCID=1a033903,1a033904", and
// further DISCID lines), and ParseEntry keeps only the first, while the
// database (and a copy of it in ~/.cddb) files it under each.
std::vector<std::uint32_t> ListedDiscIds(const std::string& text);
