//===- cache/cache_file_win32.cpp - The cache's folders and files ---------===//
//
// The cache lives under the user's own %LOCALAPPDATA%, whose access list
// already keeps other users out; files and folders inherit it. Paths are
// UTF-8 inside and go to the W functions as UTF-16, so that a folder named
// outside the ANSI code page (a user's profile) is the folder meant.
//
//===----------------------------------------------------------------------===//
#include "cache/cache_file_p.h"

#include "platform/system/last_error.h"
#include "platform/system/wide_text.h"
#include "platform/system/windows_types.h"

#include <atomic>

namespace {

using brisko::platform::SystemMessage;
using brisko::platform::WideFromUtf8;

std::atomic<unsigned> g_temporaryCount{0};

// The folder that holds `path` ("" for a bare name).
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

// A name beside `target` of this write's own: "." in front, so that no
// lookup reads it, the process and a count behind.
std::string TemporaryPathFor(const std::string& target) {
  const std::size_t slash = target.find_last_of("\\/");
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  return target.substr(0, name) + "." + target.substr(name) + "." + std::to_string(::GetCurrentProcessId()) +
         "-" + std::to_string(g_temporaryCount.fetch_add(1));
}

// A file made beside `target` under a name of its own ("." in front, so
// that no lookup reads it), which takes the target's place at Commit. Until
// then, and on every failure, it is closed and removed.
class CTemporaryFile {
public:
  explicit CTemporaryFile(const std::string& target)
      : m_path{WideFromUtf8(TemporaryPathFor(target))},
        m_handle{::CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr)} {}
  ~CTemporaryFile() {
    if (m_handle != INVALID_HANDLE_VALUE) ::CloseHandle(m_handle);
    if (m_handle != INVALID_HANDLE_VALUE || m_closed) ::DeleteFileW(m_path.c_str());
  }
  CTemporaryFile(const CTemporaryFile&) = delete;
  CTemporaryFile& operator=(const CTemporaryFile&) = delete;

  // False when the file could not be made (GetLastError says why).
  bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

  // Writes `text` whole; false with the last error set otherwise.
  bool Write(const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20));
      DWORD put = 0;
      if (!::WriteFile(m_handle, text.data() + done, want, &put, nullptr)) return false;
      if (put == 0) {
        ::SetLastError(ERROR_WRITE_FAULT);
        return false;
      }
      done += put;
    }
    return true;
  }

  // Puts the file in place of `target`; false with the last error set otherwise.
  bool Commit(const std::string& target) {
    // On disc before the rename, so that a crash leaves the old file or the
    // new one rather than an empty one.
    if (!::FlushFileBuffers(m_handle)) return false;
    const HANDLE handle = m_handle;
    m_handle = INVALID_HANDLE_VALUE;
    m_closed = true;
    if (!::CloseHandle(handle)) return false;
    if (!::MoveFileExW(m_path.c_str(), WideFromUtf8(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return false;
    m_closed = false; // renamed: nothing left to remove
    return true;
  }

private:
  std::wstring m_path;
  HANDLE m_handle;
  bool m_closed = false; // closed, but not renamed yet
};

} // namespace

bool MakeCacheFolder(const std::string& folder, std::string& problem) {
  const std::wstring wide = WideFromUtf8(folder);
  if (::CreateDirectoryW(wide.c_str(), nullptr)) return true;
  DWORD error = ::GetLastError();
  if (error == ERROR_PATH_NOT_FOUND) {
    const std::string parent = ParentOf(folder);
    if (parent.empty() || parent == folder || !MakeCacheFolder(parent, problem)) {
      if (problem.empty()) problem = folder + ": " + SystemMessage(error);
      return false;
    }
    if (::CreateDirectoryW(wide.c_str(), nullptr)) return true;
    error = ::GetLastError();
  }
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return true;
  problem = folder + ": " + SystemMessage(error == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : error);
  return false;
}

bool WriteCacheFile(const std::string& path, const std::string& text, std::string& problem) {
  CTemporaryFile file{path};
  if (!file.IsOpen()) {
    problem = ParentOf(path) + ": " + SystemMessage(::GetLastError());
    return false;
  }
  if (!file.Write(text) || !file.Commit(path)) {
    problem = path + ": " + SystemMessage(::GetLastError());
    return false;
  }
  return true;
}

bool RemoveCacheFile(const std::string& path, std::string& problem) {
  if (::DeleteFileW(WideFromUtf8(path).c_str())) return true;
  const DWORD error = ::GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
  problem = SystemMessage(error);
  return false;
}
