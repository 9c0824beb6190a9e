//===- app/settings/settings_store_win32.cpp - The settings file through the profile API
//
// GetPrivateProfileStringA reads one key at a time from the file itself
// (the path is absolute, so it never looks in the Windows folder or the
// registry's mapped profiles). It cannot tell a missing key from an empty
// one, which the program takes alike anyway.
//
//===----------------------------------------------------------------------===//
#include "app/settings/settings_store.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

// Beyond the largest file read (1 MiB): a value that still fills the
// buffer is cut, and the cut value is taken as it is.
constexpr DWORD kMaxValueBytes = 2 * 1024 * 1024;

} // namespace

struct CSettingsStore::Impl {
  std::string path;
};

CSettingsStore::CSettingsStore(const std::string& path)
    : m_impl(std::make_unique<Impl>(Impl{path})) {}

CSettingsStore::~CSettingsStore() = default;

// The profile API has no notion of a malformed file: lines it cannot read
// are skipped. The file was opened for reading before (CheckRegularFile).
bool CSettingsStore::Readable() const { return true; }

RawSetting CSettingsStore::Value(const std::string& name) const {
  const std::size_t slash = name.find('/');
  const std::string section = name.substr(0, slash);
  const std::string key = slash == std::string::npos ? "" : name.substr(slash + 1);
  std::vector<char> buffer(4096);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                                                  size, m_impl->path.c_str());
    // size - 1 means the value filled the buffer and may go on.
    if (length + 1 < size || size >= kMaxValueBytes) {
      if (length == 0) return {};
      return {RawSetting::Form::Text, std::string(buffer.data(), length)};
    }
    buffer.resize(buffer.size() * 4);
  }
}

std::string DefaultSettingsPath() {
  // A relative folder would put the file wherever the program was started.
  const char* value = std::getenv("APPDATA");
  const std::string appData = value != nullptr ? value : "";
  const bool driveRoot = appData.size() >= 3 &&
                         std::isalpha(static_cast<unsigned char>(appData[0])) != 0 &&
                         appData[1] == ':' && (appData[2] == '\\' || appData[2] == '/');
  const bool share = appData.starts_with("\\\\");
  if (!driveRoot && !share) return "";
  std::string path = appData;
  if (!path.ends_with('\\') && !path.ends_with('/')) path += '\\';
  return path + "brisko\\brisko.ini";
}
