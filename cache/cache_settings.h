//===- cache/cache_settings.h - Where the entry cache lives ------*- C++ -*-===//
//
// The cache keeps the entries lookups showed in $XDG_CACHE_HOME/brisko
// (~/.cache/brisko when XDG_CACHE_HOME is unset, empty or relative), one
// xmcd file per disc in <category>/<discid>. It may also read, never write,
// the same layout in ~/.cddb, where other CD tools keep theirs, and in
// ~/.cddbslave, libcddb's own cache (players and rippers built on it).
//
// On Windows the cache is %LOCALAPPDATA%\brisko\cache, and there is no
// ~/.cddb to read: no Windows tool keeps its entries there, so the
// default leaves `cddbFolder` empty (a settings file may still name one).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>

struct CacheSettings {
  // [cache] enabled: false means no reading and no writing at all.
  bool enabled = true;
  // [cache] read_cddb_dir: also read (never write) `cddbFolder`.
  bool readCddbDir = true;
  // [cache] read_cddbslave_dir: also read (never write) `cddbslaveFolder`.
  bool readCddbslaveDir = true;
  // Where entries are stored; empty: nowhere, so no cache.
  std::string folder;
  // Other tools' entries ([cache] cddb_dir, else ~/.cddb); empty: none.
  std::string cddbFolder;
  // libcddb's cache ([cache] cddbslave_dir, else ~/.cddbslave); empty: none.
  std::string cddbslaveFolder;
};

// The cache folder for the given values of XDG_CACHE_HOME and HOME (nullptr:
// unset): XDG_CACHE_HOME/brisko when it is an absolute path (a relative one
// is invalid and ignored), else HOME/.cache/brisko, else "" (no cache).
std::string CacheFolderFor(const char* xdgCacheHome, const char* home);

// ~/.cddb for the given value of HOME (nullptr: unset); "" without a HOME.
std::string CddbFolderFor(const char* home);

// ~/.cddbslave, libcddb's default cache folder, the same way.
std::string CddbslaveFolderFor(const char* home);

// %LOCALAPPDATA%\brisko\cache for the given value of LOCALAPPDATA
// (nullptr: unset); "" when it is unset or not an absolute path.
std::string WindowsCacheFolderFor(const char* localAppData);

// The defaults, with the folders taken from the environment.
CacheSettings DefaultCacheSettings();
