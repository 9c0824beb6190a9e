//===- platform/mci/cdrom_handle_toc_file.cpp - CD-Text of a virtual drive ===//
//
// A virtual drive's CD-Text is the file beside its TOC file with the
// extension `.cdt`, holding what a drive answers (header and packs). The
// TOC file is the disc: without it the drive is empty. Without the `.cdt`
// file the disc has no CD-Text, answered as a header without packs. The
// file is given as it is, up to the most a drive can answer: its header is
// the decoder's to doubt.
//
//===----------------------------------------------------------------------===//
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "platform/mci/cdrom_handle_p.h"

namespace brisko::platform {
namespace {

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

bool IsPresent(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0;
}

class TocFileCdTextHandle final : public CdromHandle {
public:
  explicit TocFileCdTextHandle(std::string tocPath) : m_tocPath{std::move(tocPath)} {}

  DWORD ReadCdText(std::vector<BYTE>& answer) override {
    answer.clear();
    if (!IsPresent(m_tocPath)) return ERROR_NOT_READY;
    // Non-blocking, so that a FIFO cannot hang the open; it is refused below.
    const int fd = ::open(CdTextPathOfTocFile(m_tocPath).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      if (errno != ENOENT && errno != ENOTDIR) return Win32ErrorFromErrno(errno);
      answer = {0x00, 0x02, 0x00, 0x00};
      return 0;
    }
    FileDescriptor file{fd};
    struct stat info{};
    if (::fstat(file.get(), &info) != 0) return Win32ErrorFromErrno(errno);
    if (!S_ISREG(info.st_mode)) return ERROR_INVALID_FUNCTION;
    BYTE chunk[4096];
    while (answer.size() < kMaxTocAnswerBytes) {
      const std::size_t wanted = std::min(sizeof chunk, kMaxTocAnswerBytes - answer.size());
      const ssize_t got = ::read(file.get(), chunk, wanted);
      if (got < 0) {
        if (errno == EINTR) continue;
        return Win32ErrorFromErrno(errno);
      }
      if (got == 0) break;
      answer.insert(answer.end(), chunk, chunk + got);
    }
    return 0;
  }

private:
  std::string m_tocPath;
};

} // namespace

std::string CdTextPathOfTocFile(const std::string& tocPath) {
  return std::filesystem::path{tocPath}.replace_extension(".cdt").string();
}

std::unique_ptr<CdromHandle> OpenTocFileHandle(const std::string& path, DWORD& error) {
  error = 0;
  return std::make_unique<TocFileCdTextHandle>(path);
}

} // namespace brisko::platform
