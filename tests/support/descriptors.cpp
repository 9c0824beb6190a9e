//===- tests/support/descriptors.cpp - Open descriptors of the process ----===//
#include "tests/support/descriptors.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace brisko::test {

// Counts and limits the descriptors of this process on Linux, where /proc/self/fd has one entry
// for each open descriptor.
std::size_t OpenDescriptorCount() {
  std::size_t count = 0;
  // The directory iterator holds one descriptor of its own while it runs.
  for (const auto& entry : std::filesystem::directory_iterator{"/proc/self/fd"}) {
    (void)entry;
    ++count;
  }
  return count - 1;
}

std::size_t OpenSocketCount() {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator{"/proc/self/fd"}) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    // A socket's link reads like "socket:[12345]". An entry whose link can't be read is skipped,
    // and the iterator's own descriptor is a directory, so nothing is subtracted.
    if (!error && target.starts_with("socket:")) ++count;
  }
  return count;
}

int LowestFreeDescriptor() {
  // POSIX open hands out the lowest free number, so opening and closing a file finds it.
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("open /dev/null");
  ::close(fd);
  return fd;
}

ScopedDescriptorLimit::ScopedDescriptorLimit(std::size_t limit) {
  rlimit current{};
  if (::getrlimit(RLIMIT_NOFILE, &current) != 0) throw std::runtime_error("getrlimit");
  m_oldSoftLimit = current.rlim_cur;
  // Only the soft limit changes; the hard limit stays, so the destructor may raise the soft one
  // again without privileges.
  current.rlim_cur = static_cast<rlim_t>(limit);
  if (::setrlimit(RLIMIT_NOFILE, &current) != 0) throw std::runtime_error("setrlimit");
}

ScopedDescriptorLimit::~ScopedDescriptorLimit() {
  rlimit current{};
  if (::getrlimit(RLIMIT_NOFILE, &current) != 0) return;
  current.rlim_cur = static_cast<rlim_t>(m_oldSoftLimit);
  ::setrlimit(RLIMIT_NOFILE, &current);
}

} // namespace brisko::test
