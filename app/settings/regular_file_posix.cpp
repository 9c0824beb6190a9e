//===- app/settings/regular_file_posix.cpp - Whether a path names a file to read ---===//
#include "app/settings/regular_file.h"
#include "platform/system/code_page.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }

private:
  int m_fd;
};

std::string FileKind(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "of an unknown kind";
}

// What is wrong with a file of this kind and size; nothing when it is a
// regular file of at most `maxBytes`.
std::optional<std::string> Refusal(const struct stat& info, long long maxBytes) {
  if (S_ISDIR(info.st_mode)) return brisko::platform::SystemErrorText(EISDIR);
  if (!S_ISREG(info.st_mode)) return "not a regular file (" + FileKind(info.st_mode) + ")";
  if (info.st_size > maxBytes) {
    const bool mebibytes = maxBytes % (1024 * 1024) == 0;
    return "larger than " +
           (mebibytes ? std::to_string(maxBytes / (1024 * 1024)) + " MiB"
                      : std::to_string(maxBytes) + " bytes") +
           " (" + std::to_string(info.st_size) + " bytes)";
  }
  return std::nullopt;
}

} // namespace

RegularFileCheck CheckRegularFile(const std::string& path, long long maxBytes) {
  const auto refused = [](std::string reason) {
    return RegularFileCheck{RegularFileCheck::kRefused, std::move(reason)};
  };
  // Looked at before it is opened: opening a device can move it.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return {RegularFileCheck::kMissing, ""};
    return refused(brisko::platform::SystemErrorText(errno));
  }
  if (std::optional<std::string> reason = Refusal(info, maxBytes)) return refused(*reason);
  // Opened without blocking and looked at again, should the path have
  // changed in between, and to learn whether it may be read at all.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) {
    if (errno == ENOENT) return {RegularFileCheck::kMissing, ""};
    return refused(brisko::platform::SystemErrorText(errno));
  }
  if (::fstat(file.Get(), &info) != 0) return refused(brisko::platform::SystemErrorText(errno));
  if (std::optional<std::string> reason = Refusal(info, maxBytes)) return refused(*reason);
  return {};
}

bool OthersMayRead(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
}
