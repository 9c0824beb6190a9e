//===- cache/cache_settings.cpp - Where the entry cache lives ------------===//
#include "cache/cache_settings.h"

#include <cctype>
#include <cstdlib>

#ifdef _WIN32
#include "platform/system/environment_variable.h"
#endif

// Turns environment values into the folders the cache uses. The folder functions work on their
// arguments alone; DefaultCacheSettings does the reading and passes nullptr on for a variable that
// is unset. An empty result stands for no folder: the cache's search skips it and its store does
// nothing.
std::string CacheFolderFor(const char* xdgCacheHome, const char* home) {
  if (xdgCacheHome != nullptr && xdgCacheHome[0] == '/') return std::string{xdgCacheHome} + "/brisko";
  if (home != nullptr && home[0] != '\0') return std::string{home} + "/.cache/brisko";
  return {};
}

std::string CddbFolderFor(const char* home) {
  if (home != nullptr && home[0] != '\0') return std::string{home} + "/.cddb";
  return {};
}

std::string CddbslaveFolderFor(const char* home) {
  if (home != nullptr && home[0] != '\0') return std::string{home} + "/.cddbslave";
  return {};
}

// The tests run left to right and stop at the first mismatch, so a short value is not read past
// its terminating null: for "C:" the third character is that null, matches neither slash, and the
// result is "".
std::string WindowsCacheFolderFor(const char* localAppData) {
  // "C:\..." or "\\server\...": a relative one would follow the current folder.
  const bool absolute = localAppData != nullptr &&
                        ((std::isalpha(static_cast<unsigned char>(localAppData[0])) && localAppData[1] == ':' &&
                          (localAppData[2] == '\\' || localAppData[2] == '/')) ||
                         (localAppData[0] == '\\' && localAppData[1] == '\\'));
  if (!absolute) return {};
  return std::string{localAppData} + "\\brisko\\cache";
}

CacheSettings DefaultCacheSettings() {
  CacheSettings settings;
#ifdef _WIN32
  // Read in UTF-16: a profile folder outside the ANSI code page stays whole.
  const std::optional<std::string> localAppData = brisko::platform::EnvironmentVariable("LOCALAPPDATA");
  // The other two folders keep their empty defaults here, so the search skips them although both
  // read flags start out true.
  settings.folder = WindowsCacheFolderFor(localAppData ? localAppData->c_str() : nullptr);
#else
  settings.folder = CacheFolderFor(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  settings.cddbFolder = CddbFolderFor(std::getenv("HOME"));
  settings.cddbslaveFolder = CddbslaveFolderFor(std::getenv("HOME"));
#endif
  return settings;
}
