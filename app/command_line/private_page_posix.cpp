//===- app/private_page_posix.cpp - A page only the user reads ------------===//
#include "app/command_line/private_page.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cache/cache_settings.h"

namespace {

// The folder, made 0700 when missing; an existing one must be the user's
// own directory that no one else may enter.
bool PrivateFolder(std::string& folder, std::string& error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Only an absolute runtime path is taken; a relative one would depend on the working directory,
  // so it falls back to the cache folder as if unset.
  folder = runtime != nullptr && runtime[0] == '/' ? std::string{runtime} + "/brisko"
                                                    : CacheFolderFor(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  if (folder.empty()) {
    error = "no folder for the page (neither XDG_RUNTIME_DIR nor HOME is set)";
    return false;
  }
  // Makes each parent in turn: for "/a/b/brisko" that is "/a", "/a/b", then the whole. Starting at
  // 1 skips the root's slash.
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = part + ": " + std::strerror(errno);
      return false;
    }
  }
  struct stat info{};
  // mkdir leaves an existing folder's owner and mode alone, so they are checked here. lstat does
  // not follow a link, so a link in the folder's place is no directory and fails.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 077) != 0) {
    error = folder + ": not a private folder of the user";
    return false;
  }
  return true;
}

} // namespace

bool WritePrivatePage(const std::string& name, const std::string& text, std::string& path, std::string& error) {
  std::string folder;
  if (!PrivateFolder(folder, error)) return false;
  path = folder + "/" + name;
  ::unlink(path.c_str()); // a page of an earlier run, or a link left in its place
  // O_EXCL makes the open fail if something took the name again after the unlink.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::size_t written = 0;
  // write may take only part of the text, so the loop goes on from what was written; an
  // interrupted call is repeated.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close.
  if (::close(fd) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
