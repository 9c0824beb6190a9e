//===- cache/cache_file_posix.cpp - The cache's folders and files ---------===//
//
// Folders 0700 and files 0600: the entries say what the user listens to.
//
//===----------------------------------------------------------------------===//
#include "cache/cache_file_p.h"
#include "platform/system/code_page.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

std::string ErrnoText() { return brisko::platform::SystemErrorText(errno); }

} // namespace

bool MakeCacheFolder(const std::string& folder, std::string& problem) {
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  if (errno == ENOENT) {
    const std::string parent = std::filesystem::path{folder}.parent_path().string();
    if (parent.empty() || parent == folder || !MakeCacheFolder(parent, problem)) {
      if (problem.empty()) problem = folder + ": " + ErrnoText();
      return false;
    }
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
  }
  const int error = errno;
  struct stat info {};
  if (error == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
  problem = folder + ": " + brisko::platform::SystemErrorText(error == EEXIST ? ENOTDIR : error);
  return false;
}

namespace {

// ".NAME.XXXXXX" beside NAME, the pattern mkostemp fills in.
std::string TemporaryPattern(const std::filesystem::path& target) {
  std::string name = ".";
  name += target.filename().string();
  name += ".XXXXXX";
  return (target.parent_path() / name).string();
}

// A file made beside `target` under a name of its own ("." in front, so
// that no lookup reads it), which takes the target's place at Commit. Until
// then, and on every failure, it is closed and removed.
class CTemporaryFile {
public:
  explicit CTemporaryFile(const std::filesystem::path& target)
      : m_path{TemporaryPattern(target)},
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
} // namespace

bool WriteCacheFile(const std::string& path, const std::string& text, std::string& problem) {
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

bool RemoveCacheFile(const std::string& path, std::string& problem) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  problem = ErrnoText();
  return false;
}
