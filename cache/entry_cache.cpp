//===- cache/entry_cache.cpp - The entries lookups showed ----------------===//
#include "cache/entry_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cache/xmcd_reader.h"
#include "cache/xmcd_writer.h"

namespace {

std::string ErrnoText() { return std::strerror(errno); }

bool Lists(const std::vector<std::uint32_t>& ids, std::uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The category folders below `folder` in name order; a folder that is not
// there holds none, one that cannot be listed gets a warning.
std::vector<std::string> CategoryNames(const std::string& folder,
                                       std::vector<std::string>& warnings) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator entries{folder, error};
  const std::filesystem::directory_iterator end;
  for (; !error && entries != end; entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    std::error_code typeError;
    if (CEntryCache::IsCategoryName(name) && entries->is_directory(typeError)) names.push_back(name);
  }
  if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
    warnings.push_back(folder + ": cannot be read (" + error.message() + "); passed over");
  std::sort(names.begin(), names.end());
  return names;
}

// Creates `folder` and any missing folder above it, each 0700. True when
// it is a folder now.
bool MakeFolder(const std::string& folder, std::string& problem) {
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  if (errno == ENOENT) {
    const std::string parent = std::filesystem::path{folder}.parent_path().string();
    if (parent.empty() || parent == folder || !MakeFolder(parent, problem)) {
      if (problem.empty()) problem = folder + ": " + ErrnoText();
      return false;
    }
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
  }
  const int error = errno;
  struct stat info {};
  if (error == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
  problem = folder + ": " + std::strerror(error == EEXIST ? ENOTDIR : error);
  return false;
}

// A file made beside `target` under a name of its own ("." in front, so
// that no lookup reads it), which takes the target's place at Commit. Until
// then, and on every failure, it is closed and removed.
class CTemporaryFile {
public:
  explicit CTemporaryFile(const std::filesystem::path& target)
      : m_path{(target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string()},
        // mkostemp creates the file 0600 whatever the umask.
        m_fd{::mkostemp(m_path.data(), O_CLOEXEC)} {}
  ~CTemporaryFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (m_fd >= 0 || m_closed) ::unlink(m_path.c_str());
  }
  CTemporaryFile(const CTemporaryFile&) = delete;
  CTemporaryFile& operator=(const CTemporaryFile&) = delete;

  // False when the file could not be made (errno says why).
  bool IsOpen() const { return m_fd >= 0; }

  // Writes `text` whole; false with errno set otherwise.
  bool Write(const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t put = ::write(m_fd, text.data() + done, text.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return false;
      if (put == 0) {
        errno = EIO;
        return false;
      }
      done += static_cast<std::size_t>(put);
    }
    return true;
  }

  // Puts the file in place of `target`; false with errno set otherwise.
  bool Commit(const std::string& target) {
    // On disc before the rename, so that a crash leaves the old file or the
    // new one rather than an empty one.
    if (::fsync(m_fd) != 0) return false;
    const int fd = m_fd;
    m_fd = -1;
    m_closed = true;
    if (::close(fd) != 0) return false;
    if (::rename(m_path.c_str(), target.c_str()) != 0) return false;
    m_closed = false; // renamed: nothing left to remove
    return true;
  }

private:
  std::string m_path;
  int m_fd;
  bool m_closed = false; // closed, but not renamed yet
};

// Writes `text` to `path` through a temporary file in the same folder and a
// rename, so that a reader sees the old file or the new one, never a part.
bool WriteWhole(const std::string& path, const std::string& text, std::string& problem) {
  CTemporaryFile file{path};
  if (!file.IsOpen()) {
    problem = std::filesystem::path{path}.parent_path().string() + ": " + ErrnoText();
    return false;
  }
  if (!file.Write(text) || !file.Commit(path)) {
    problem = path + ": " + ErrnoText();
    return false;
  }
  return true;
}

} // namespace

bool CEntryCache::IsCategoryName(const std::string& category) {
  if (category.empty() || category.size() > 64 || category[0] == '.') return false;
  return std::all_of(category.begin(), category.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

CCacheSearch CEntryCache::Find(const CDiscKey& key) const {
  CCacheSearch search;
  if (!m_settings.enabled) return search;
  const std::string fileName = DiscIdText(key.discId);
  std::vector<std::string> folders{m_settings.folder};
  if (m_settings.readCddbDir) folders.push_back(m_settings.cddbFolder);
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    for (const std::string& category : CategoryNames(folder, search.warnings)) {
      const std::string path = folder + "/" + category + "/" + fileName;
      CDiscEntry entry;
      std::string problem;
      std::vector<std::uint32_t> listed;
      const XmcdFileResult result = ReadXmcdFile(path, entry, problem, &listed);
      if (result == XmcdFileResult::Absent) continue;
      if (result == XmcdFileResult::Refused) {
        search.warnings.push_back(path + ": " + problem + "; passed over");
        continue;
      }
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

bool CEntryCache::Store(const std::string& category, const CDiscKey& key, const CDiscEntry& entry,
                        std::vector<std::string>& warnings) const {
  if (!IsActive()) return false;
  const std::string fileName = DiscIdText(key.discId);
  if (!IsCategoryName(category)) {
    warnings.push_back("entry " + fileName + " not stored: the category \"" + category +
                       "\" is no folder name");
    return false;
  }
  const std::string categoryFolder = m_settings.folder + "/" + category;
  const std::string path = categoryFolder + "/" + fileName;
  const std::string notStored = "entry " + category + "/" + fileName + " not stored: ";

  CDiscEntry kept = entry;
  kept.m_discId = key.discId;
  kept.m_frameOffsets = key.frameOffsets;
  std::string text;
  std::string problem;
  if (!FormatXmcdEntry(kept, text, problem)) {
    warnings.push_back(notStored + problem);
    return false;
  }
  if (!MakeFolder(categoryFolder, problem) || !WriteWhole(path, text, problem)) {
    warnings.push_back(notStored + problem);
    return false;
  }

  // The same disc kept under another category (an earlier answer) would
  // otherwise be found beside the new one; a file there that cannot be read
  // goes too. Another disc that shares the ID stays.
  std::vector<std::string> ignored;
  for (const std::string& other : CategoryNames(m_settings.folder, ignored)) {
    if (other == category) continue;
    const std::string otherPath = m_settings.folder + "/" + other + "/" + fileName;
    CDiscEntry otherEntry;
    std::string otherProblem;
    std::vector<std::uint32_t> listed;
    const XmcdFileResult result = ReadXmcdFile(otherPath, otherEntry, otherProblem, &listed);
    if (result == XmcdFileResult::Absent) continue;
    if (result == XmcdFileResult::Read && Lists(listed, key.discId) &&
        otherEntry.m_frameOffsets != key.frameOffsets)
      continue;
    if (::unlink(otherPath.c_str()) != 0 && errno != ENOENT)
      warnings.push_back(otherPath + ": an older copy could not be removed: " + ErrnoText());
  }
  return true;
}
