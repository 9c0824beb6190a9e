//===- cache/cache_file_win32.cpp - The cache's folders and files ---------===//
//
// The cache lives under the user's own %LOCALAPPDATA%, whose access list
// already keeps other users out; files and folders inherit it.
//
//===----------------------------------------------------------------------===//
#include "cache/cache_file_p.h"

#include "platform/system/last_error.h"
#include "platform/system/windows_types.h"

#include <atomic>
#include <filesystem>

namespace {

using brisko::platform::SystemMessage;

std::atomic<unsigned> g_temporaryCount{0};

// A file made beside `target` under a name of its own ("." in front, so
// that no lookup reads it), which takes the target's place at Commit. Until
// then, and on every failure, it is closed and removed.
class CTemporaryFile {
public:
  explicit CTemporaryFile(const std::filesystem::path& target)
      : m_path{(target.parent_path() / ("." + target.filename().string() + "." +
                                        std::to_string(::GetCurrentProcessId()) + "-" +
                                        std::to_string(g_temporaryCount.fetch_add(1))))
                   .string()},
        m_handle{::CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr)} {}
  ~CTemporaryFile() {
    if (m_handle != INVALID_HANDLE_VALUE) ::CloseHandle(m_handle);
    if (m_handle != INVALID_HANDLE_VALUE || m_closed) ::DeleteFileA(m_path.c_str());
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
    if (!::MoveFileExA(m_path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return false;
    m_closed = false; // renamed: nothing left to remove
    return true;
  }

private:
  std::string m_path;
  HANDLE m_handle;
  bool m_closed = false; // closed, but not renamed yet
};

} // namespace

bool MakeCacheFolder(const std::string& folder, std::string& problem) {
  if (::CreateDirectoryA(folder.c_str(), nullptr)) return true;
  DWORD error = ::GetLastError();
  if (error == ERROR_PATH_NOT_FOUND) {
    const std::string parent = std::filesystem::path{folder}.parent_path().string();
    if (parent.empty() || parent == folder || !MakeCacheFolder(parent, problem)) {
      if (problem.empty()) problem = folder + ": " + SystemMessage(error);
      return false;
    }
    if (::CreateDirectoryA(folder.c_str(), nullptr)) return true;
    error = ::GetLastError();
  }
  const DWORD attributes = ::GetFileAttributesA(folder.c_str());
  if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return true;
  problem = folder + ": " + SystemMessage(error == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : error);
  return false;
}

bool WriteCacheFile(const std::string& path, const std::string& text, std::string& problem) {
  CTemporaryFile file{path};
  if (!file.IsOpen()) {
    problem = std::filesystem::path{path}.parent_path().string() + ": " + SystemMessage(::GetLastError());
    return false;
  }
  if (!file.Write(text) || !file.Commit(path)) {
    problem = path + ": " + SystemMessage(::GetLastError());
    return false;
  }
  return true;
}

bool RemoveCacheFile(const std::string& path, std::string& problem) {
  if (::DeleteFileA(path.c_str())) return true;
  const DWORD error = ::GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
  problem = SystemMessage(error);
  return false;
}
