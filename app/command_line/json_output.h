//===- app/json_output.h - The command line's answers as JSON ----*- C++ -*-===//
//
// `brisko --format json`: one JSON document on standard output for scripts,
// in UTF-8 whatever the locale, made by nlohmann-json. Every document has
// the disc ("disc": the drive, the CDDB and MusicBrainz disc IDs, the table
// of contents and the tracks' types); a lookup's adds the source, the album,
// the artist, the year, the genre and the tracks; a list's adds the
// candidates, objects so that later fields fit beside the ones there. The
// README describes every field, and tests/e2e/brisko_output.schema.json
// holds the same as a JSON schema.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <vector>

#include "cddb/disc_entry.h"
#include "disc/disc.h"
#include "lookup/candidate_chooser.h"

// Where a lookup's entry came from.
struct JsonSource {
  std::string name;    // the source as the failure text names it, or "cache"
  bool cached = false; // found in the cache (or another tool's CDDB files)
};

// --disc-id and --musicbrainz-id: the disc alone.
std::string DiscJson(const std::string& drive, const CDisc& disc);

// --lookup: the disc and the entry found for it.
std::string EntryJson(const std::string& drive, const CDisc& disc, const CDiscEntry& entry,
                      const JsonSource& source);

// --lookup --list: the disc and the candidates offered, numbered from 1 as
// --choose takes them.
std::string CandidatesJson(const std::string& drive, const CDisc& disc,
                           const std::vector<CCandidate>& candidates);

// --cd-text: the disc and the CD-Text listing's lines.
std::string CdTextJson(const std::string& drive, const CDisc& disc, const std::string& listing);
