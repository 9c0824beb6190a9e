//===- cache/entry_cache.h - The entries lookups showed ----------*- C++ -*-===//
//
// Every entry a lookup shows is kept as an xmcd file in
// <folder>/<category>/<discid>, the layout other CD tools use for ~/.cddb,
// so that the disc can be named again with no network. Entries of MusicBrainz
// and of the disc's CD-Text go under the categories "musicbrainz" and
// "cdtext".
//
// Files are written whole (a temporary file beside them, then a rename),
// private to the user (0600, folders created 0700) and at most 1 MiB. A file
// that cannot be read is passed over with a warning, never shown in part;
// the next entry stored for the disc replaces it.
//
// Warnings are lines for standard error without the program's name in
// front; the caller prints them (the lookup runs on a thread of its own).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cache/cache_settings.h"
#include "cache/disc_key.h"
#include "cddb/disc_entry.h"

// Category names of the sources that have none of their own.
inline constexpr const char* kMusicBrainzCategory = "musicbrainz";
inline constexpr const char* kCdTextCategory = "cdtext";

struct CCachedEntry {
  CDiscEntry entry;
  std::string category; // the folder it was found in: "rock", "musicbrainz"...
  std::string path;
};

struct CCacheSearch {
  std::optional<CCachedEntry> found;
  std::vector<std::string> warnings;
};

class CEntryCache {
public:
  explicit CEntryCache(CacheSettings settings) : m_settings{std::move(settings)} {}

  const CacheSettings& Settings() const { return m_settings; }

  // Whether entries are read and stored at all: enabled, with a folder.
  bool IsActive() const { return m_settings.enabled && !m_settings.folder.empty(); }

  // The entry kept for the disc `key`: its file in any category of the
  // cache folder, then (with readCddbDir) of the ~/.cddb folder, then
  // (with readCddbslaveDir) of libcddb's ~/.cddbslave, whose
  // DISCID lines list the disc's ID and whose track offsets are the disc's.
  // A file of another disc with the same ID is no hit and no fault; a file
  // that cannot be read, or whose DISCID lines do not list the ID of its
  // name, is passed over with a warning.
  CCacheSearch Find(const CDiscKey& key) const;

  // Keeps `entry` (as shown for the disc `key`) in <folder>/<category>/<discid>,
  // replacing what was kept there, and removes copies of the same disc kept
  // under other categories. The file holds the disc's own ID and offsets
  // (an entry from a near match carries those of another disc) with the
  // entry's titles and length. False, with a warning, when it cannot be
  // written (a read-only folder, a category that is no folder name, an
  // entry xmcd cannot hold); false without one when the cache is inactive.
  // The ~/.cddb and ~/.cddbslave folders are never written.
  bool Store(const std::string& category, const CDiscKey& key, const CDiscEntry& entry,
             std::vector<std::string>& warnings) const;

  // Whether `category` can name a folder of the cache: letters, digits,
  // "_", "-" and ".", not starting with "." and at most 64 bytes, so that
  // no category from a server can lead out of the folder.
  static bool IsCategoryName(const std::string& category);

private:
  CacheSettings m_settings;
};
