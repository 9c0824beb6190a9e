//===- platform/mci/regular_file.cpp - Reading a virtual drive's files ----===//
#include "platform/mci/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <windows.h>

#include "platform/system/wide_text.h"
#endif

namespace brisko::platform {
namespace {

#ifdef _WIN32
// Windows has no FIFOs or terminals among files to fear; binary, so that
// the text arrives as written, and not inherited by any child.
constexpr int kOpenFlags = O_RDONLY | O_BINARY | O_NOINHERIT;

// The path in UTF-16, whatever the ANSI code page.
int OpenForReading(const std::string& path) { return ::_wopen(WideFromUtf8(path).c_str(), kOpenFlags); }

// Windows refuses to open a folder as a file with EACCES; its attributes
// say what it is ("D:\\toc\\" included, which the CRT's stat refuses).
bool IsAFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
#else
// Non-blocking, so that a FIFO cannot hang the open; it is refused below.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

int OpenForReading(const std::string& path) { return ::open(path.c_str(), kOpenFlags); }
#endif

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : m_fd{fd} {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return m_fd; }

private:
  int m_fd;
};

RegularFileRead Failed(int error) {
  return {RegularFileRead::Outcome::kFailed, error};
}

} // namespace

RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes) {
  bytes.clear();
  const int fd = OpenForReading(path);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return {RegularFileRead::Outcome::kAbsent, 0};
#ifdef _WIN32
    if (error == EACCES && IsAFolder(path)) return {RegularFileRead::Outcome::kNotRegular, 0};
#endif
    return Failed(error);
  }
  FileDescriptor file{fd};
  struct stat info{};
  if (::fstat(file.get(), &info) != 0) return Failed(errno);
  if (!S_ISREG(info.st_mode)) return {RegularFileRead::Outcome::kNotRegular, 0};
  char chunk[4096];
  while (bytes.size() < maxBytes) {
    const std::size_t wanted = std::min(sizeof chunk, maxBytes - bytes.size());
    const ssize_t got = ::read(file.get(), chunk, wanted);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failed(errno);
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return {};
}

} // namespace brisko::platform
