//===- app/title_lookup.h - Asking CDDB servers about a disc ------*- C++ -*-===//
//
// The lookup behind the fetch button, free of any window: each server in
// turn gets the status command, the disc's table of contents is read afresh,
// the query and the read of the first match follow; the first server that
// gets through all four supplies the entry. Shared by the dialog and
// anything else that looks a disc up.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <vector>

#include "app/lookup_config.h"
#include "cddb/cddb_client.h"

// Asks the servers of `config` in order about the disc in `drive` (nullptr:
// no drive is selected, so every attempt ends after its status command),
// through a client of its own set up from `config`; the proxy of `config`
// is used for every server that its no_proxy entries do not exempt. Nonzero when a server
// supplied the entry, which is then in `entry`.
BOOL LookUpTitle(const LookupConfig& config, const char* drive, CDiscEntry& entry);

// The text the result box shows for `entry`: title, artist, playing time,
// an empty line and the numbered track titles, every line ending in CR LF,
// in the ANSI code page in force. A line break inside a title shows as a
// space; under UTF-8, a title that is not UTF-8 shows as Windows-1252.
std::string ResultText(const CDiscEntry& entry);

// The text shown when no server supplied an entry.
std::string LookupFailureText();

// The text shown while a lookup runs.
std::string LookupProgressText();
