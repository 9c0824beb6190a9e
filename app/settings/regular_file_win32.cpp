//===- app/settings/regular_file_win32.cpp - Whether a path names a file to read ---===//
//
// Windows has no FIFOs in the file system, but a path may still name a
// device ("CON", "\\.\CdRom0") or a pipe ("\\.\pipe\x"): the attributes are
// looked at first, then the file is opened for reading and its type
// (GetFileType) and size are taken from the open handle. The path goes to
// the W functions in UTF-16, whatever the ANSI code page.
//
//===----------------------------------------------------------------------===//
#include "app/settings/regular_file.h"
#include "platform/system/last_error.h"
#include "platform/system/wide_text.h"

#include <windows.h>

#include <optional>
#include <utility>

namespace {

// A file handle, closed when it goes.
class FileHandle {
public:
  explicit FileHandle(HANDLE handle) : m_handle(handle) {}
  ~FileHandle() {
    if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE Get() const { return m_handle; }

private:
  HANDLE m_handle;
};

// The system's text for `code` without its closing period.
std::string SystemMessage(DWORD code) {
  std::string text = brisko::platform::SystemMessage(code);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' ||
                           text.back() == '.'))
    text.pop_back();
  if (text.empty()) text = "error " + std::to_string(code);
  return text;
}

bool IsMissing(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

std::string FileKind(DWORD type) {
  if (type == FILE_TYPE_CHAR) return "a character device";
  if (type == FILE_TYPE_PIPE) return "a pipe";
  return "of an unknown kind";
}

std::optional<std::string> SizeRefusal(long long size, long long maxBytes) {
  if (size <= maxBytes) return std::nullopt;
  const bool mebibytes = maxBytes % (1024 * 1024) == 0;
  return "larger than " +
         (mebibytes ? std::to_string(maxBytes / (1024 * 1024)) + " MiB"
                    : std::to_string(maxBytes) + " bytes") +
         " (" + std::to_string(size) + " bytes)";
}

} // namespace

RegularFileCheck CheckRegularFile(const std::string& path, long long maxBytes) {
  const auto refused = [](std::string reason) {
    return RegularFileCheck{RegularFileCheck::kRefused, std::move(reason)};
  };
  const std::wstring wide = brisko::platform::WideFromUtf8(path);
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &attributes)) {
    const DWORD code = GetLastError();
    if (IsMissing(code)) return {RegularFileCheck::kMissing, ""};
    return refused(SystemMessage(code));
  }
  if ((attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return refused("a folder, not a file");
  const FileHandle file(CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (IsMissing(code)) return {RegularFileCheck::kMissing, ""};
    return refused(SystemMessage(code));
  }
  const DWORD type = GetFileType(file.Get());
  if (type != FILE_TYPE_DISK) return refused("not a regular file (" + FileKind(type) + ")");
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) return refused(SystemMessage(GetLastError()));
  if (std::optional<std::string> reason = SizeRefusal(size.QuadPart, maxBytes)) return refused(*reason);
  return {};
}

bool OthersMayRead(const std::string&) { return false; }
