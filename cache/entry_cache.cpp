//===- cache/entry_cache.cpp - The entries lookups showed ----------------===//
#include "cache/entry_cache.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cache/cache_file_p.h"
#include "cache/xmcd_reader.h"
#include "cache/xmcd_writer.h"
#include "platform/system/utf8_path.h"

namespace {

// Paths are shown to the user as the system writes them.
#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

bool Lists(const std::vector<std::uint32_t>& ids, std::uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The category folders below `folder` in name order; a folder that is not
// there holds none, one that cannot be listed gets a warning.
std::vector<std::string> CategoryNames(const std::string& folder,
                                       std::vector<std::string>& warnings) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator entries{brisko::platform::PathFromUtf8(folder), error};
  const std::filesystem::directory_iterator end;
  // The overloads taking `error` do not throw; a failure ends the loop, and the names gathered so
  // far are still returned.
  for (; !error && entries != end; entries.increment(error)) {
    const std::string name = brisko::platform::Utf8FromPath(entries->path().filename());
    // A code of its own, so that an entry whose type cannot be read is left out without ending the
    // listing.
    std::error_code typeError;
    if (CEntryCache::IsCategoryName(name) && entries->is_directory(typeError)) names.push_back(name);
  }
  if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
    warnings.push_back(folder + ": cannot be read (" + error.message() + "); passed over");
  // The directory iterator promises no order. Sorting makes Find settle on the same category each
  // time when several hold the disc: "jazz" is tried before "rock".
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace

bool CEntryCache::IsCategoryName(const std::string& category) {
  if (category.empty() || category.size() > 64 || category[0] == '.') return false;
  // Plain ranges rather than std::isalnum, whose answer depends on the locale and which is
  // undefined for negative char values.
  return std::all_of(category.begin(), category.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

CCacheSearch CEntryCache::Find(const CDiscKey& key) const {
  CCacheSearch search;
  if (!m_settings.enabled) return search;
  const std::string fileName = DiscIdText(key.discId);
  // The order decides which copy wins, because the search returns at the first match: an entry in
  // the cache's own folder hides one in the other two.
  std::vector<std::string> folders{m_settings.folder};
  if (m_settings.readCddbDir) folders.push_back(m_settings.cddbFolder);
  if (m_settings.readCddbslaveDir) folders.push_back(m_settings.cddbslaveFolder);
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    for (const std::string& category : CategoryNames(folder, search.warnings)) {
      const std::string path = folder + kSeparator + category + kSeparator + fileName;
      // Made anew for each file, so that nothing read from a refused file carries over to the
      // next.
      CDiscEntry entry;
      std::string problem;
      std::vector<std::uint32_t> listed;
      const XmcdFileResult result = ReadXmcdFile(path, entry, problem, &listed);
      if (result == XmcdFileResult::Absent) continue;
      if (result == XmcdFileResult::Refused) {
        search.warnings.push_back(path + ": " + problem + "; passed over");
        continue;
      }
      // A file may list several IDs, so the key's has to be among them, not equal to the one in
      // `entry`.
      if (!Lists(listed, key.discId)) {
        search.warnings.push_back(path + ": holds the disc ID " + DiscIdText(entry.m_discId) +
                                  ", not " + fileName + "; passed over");
        continue;
      }
      // Another disc with the same ID: not this one, and nothing wrong.
      if (entry.m_frameOffsets != key.frameOffsets) continue;
      search.found = CCachedEntry{std::move(entry), category, path};
      return search;
    }
  }
  return search;
}

// Formats the entry, writes it, and only then removes copies under other categories, so a failure
// in the first two steps leaves those copies in place.
bool CEntryCache::Store(const std::string& category, const CDiscKey& key, const CDiscEntry& entry,
                        std::vector<std::string>& warnings) const {
  if (!IsActive()) return false;
  const std::string fileName = DiscIdText(key.discId);
  // The category becomes part of a path: "../x" fails on its leading ".", "a/b" on the slash.
  if (!IsCategoryName(category)) {
    warnings.push_back("entry " + fileName + " not stored: the category \"" + category +
                       "\" is no folder name");
    return false;
  }
  const std::string categoryFolder = m_settings.folder + kSeparator + category;
  const std::string path = categoryFolder + kSeparator + fileName;
  const std::string notStored = "entry " + category + "/" + fileName + " not stored: ";

  // A copy, since the ID and offsets must be the key's: Find compares both, and would pass over a
  // file that kept those of a near match.
  CDiscEntry kept = entry;
  kept.m_discId = key.discId;
  kept.m_frameOffsets = key.frameOffsets;
  std::string text;
  std::string problem;
  if (!FormatXmcdEntry(kept, text, problem)) {
    warnings.push_back(notStored + problem);
    return false;
  }
  // The file is written only once its folder exists; `problem` then holds the text of whichever
  // step failed.
  if (!MakeCacheFolder(categoryFolder, problem) || !WriteCacheFile(path, text, problem)) {
    warnings.push_back(notStored + problem);
    return false;
  }

  // The same disc kept under another category (an earlier answer) would
  // otherwise be found beside the new one; a file there that cannot be read
  // goes too. Another disc that shares the ID stays.
  std::vector<std::string> ignored;
  // Walks the cache's own folder alone, as the other two are never written. Listing warnings are
  // dropped, because the new entry is already stored.
  for (const std::string& other : CategoryNames(m_settings.folder, ignored)) {
    if (other == category) continue;
    const std::string otherPath = m_settings.folder + kSeparator + other + kSeparator + fileName;
    CDiscEntry otherEntry;
    std::string otherProblem;
    std::vector<std::uint32_t> listed;
    const XmcdFileResult result = ReadXmcdFile(otherPath, otherEntry, otherProblem, &listed);
    if (result == XmcdFileResult::Absent) continue;
    // A file stays only when it was read, lists the ID and has other offsets: with {150, 20000} in
    // the key, one holding {150, 20010} is kept. A refused file, or one that does not list the ID,
    // falls through to removal.
    if (result == XmcdFileResult::Read && Lists(listed, key.discId) &&
        otherEntry.m_frameOffsets != key.frameOffsets)
      continue;
    std::string removeProblem;
    // A failed removal adds a warning but does not change the result, which tells whether the new
    // entry was written.
    if (!RemoveCacheFile(otherPath, removeProblem))
      warnings.push_back(otherPath + ": an older copy could not be removed: " + removeProblem);
  }
  return true;
}
