//===- cache/cache_settings.cpp - Where the entry cache lives ------------===//
#include "cache/cache_settings.h"

#include <cstdlib>

std::string CacheFolderFor(const char* xdgCacheHome, const char* home) {
  if (xdgCacheHome != nullptr && xdgCacheHome[0] == '/') return std::string{xdgCacheHome} + "/brisko";
  if (home != nullptr && home[0] != '\0') return std::string{home} + "/.cache/brisko";
  return {};
}

std::string CddbFolderFor(const char* home) {
  if (home != nullptr && home[0] != '\0') return std::string{home} + "/.cddb";
  return {};
}

CacheSettings DefaultCacheSettings() {
  CacheSettings settings;
  settings.folder = CacheFolderFor(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  settings.cddbFolder = CddbFolderFor(std::getenv("HOME"));
  return settings;
}
