//===- lookup/title_lookup.h - Asking the sources about a disc ------*- C++ -*-===//
//
// The lookup behind the fetch button, free of any window: the sources of
// the settings are asked in turn, and the first that supplies an entry ends
// it. Shared by the dialog and anything else that looks a disc up.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lookup/lookup_config.h"
#include "lookup/lookup_report.h"
#include "cddb/disc_entry.h"
#include "lookup/lookup_source.h"
#include "platform/system/windows_types.h"

// Asks `sources` in order about `disc` until one supplies the entry, which
// is then in `entry`; all of them are given the same entry to fill.
// `report` gets the name and outcome of every source asked, the last one
// that of the source that supplied the entry; a cancelled lookup asks no
// further source. Nonzero when a source supplied the entry.
// A source whose chooser took none of several matches (NotChosen), or that
// found another disc in the drive (DiscChanged), ends the lookup as a
// cancel does.
// Told the name of each source (as the report names it) before it is asked,
// on the lookup's own thread.
using LookupProgress = std::function<void(const std::string& source)>;

BOOL LookUpTitle(const std::vector<std::unique_ptr<CLookupSource>>& sources, const CLookupDisc& disc,
                 CDiscEntry& entry, LookupReport& report, const LookupProgress& progress = {});

// The same with the sources of `config` (MakeSources), after the cache of
// entries, for the disc in `drive` (nullptr: no drive is selected), read
// once for the cache and every source: an entry kept for the disc is the
// answer, and no source is asked; otherwise the entry a source supplies is
// kept. Before an answer is given or kept the drive is looked at once more:
// when it holds another disc (or none) by then, the lookup fails with a
// last attempt named after the drive whose outcome is DiscChanged, and
// nothing is kept. With `refresh` the kept entry is passed over (and
// replaced by the new answer). What the cache could not read or write is
// one line each on standard error. `chooser` (nullptr: the first match) is
// given to every source.
// A drive the user may not open is asked nothing further: the report
// holds one attempt, the drive's own (no source name),
// SourceResult::AccessDenied.
BOOL LookUpTitle(const LookupConfig& config, const char* drive, CDiscEntry& entry,
                 LookupReport& report, bool refresh = false,
                 CCandidateChooser* chooser = nullptr, const LookupProgress& progress = {});

// The entry the cache of `config` keeps for `disc`, and its category
// ("rock", "musicbrainz", "cdtext"); false when none is kept (or the cache
// is off or unreadable).
bool KeptEntry(const LookupConfig& config, const CDisc& disc, CDiscEntry& entry, std::string& category);

// Whether the lookup that filled `report` ended because no candidate was
// chosen.
bool NotChosen(const LookupReport& report);

// Whether the lookup that filled `report` ended because the disc in the
// drive changed while it ran.
bool DiscChanged(const LookupReport& report);

// The text the result box shows for `entry`: title, artist, playing time,
// an empty line and the numbered track titles, every line ending in CR LF,
// in UTF-8. The titles are shown as ShownText shows
// them (lookup/shown_text.h).
std::string ResultText(const CDiscEntry& entry);

// The text shown while a lookup runs; with the source being asked, that
// source in brackets behind it ("情報を取得しています…（www.gnudb.org）").
std::string LookupProgressText();
std::string LookupProgressText(const std::string& source);
