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

#include <string>

#include "cddb/disc_entry.h"

enum class XmcdFileResult {
  Read,    // `entry` holds the file's entry
  Absent,  // no such file
  Refused, // the file is there but unreadable, too large or damaged; see `problem`
};

// Parses the text of a cache file. Fails, with `problem` saying why, on a
// NUL byte, more than kMaxXmcdFileBytes, a text that does not end with the
// PLAYORDER line (cut short), an entry ParseEntry refuses, or a file written
// under another locale's character set whose bytes would read otherwise here.
bool ParseXmcdText(const std::string& text, CDiscEntry& entry, std::string& problem);

// Reads and parses the file at `path`: a regular file of at most
// kMaxXmcdFileBytes.
XmcdFileResult ReadXmcdFile(const std::string& path, CDiscEntry& entry, std::string& problem);
