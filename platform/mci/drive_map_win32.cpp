//===- platform/mci/drive_map_win32.cpp - Which letter is which drive -----===//
//
// The machine's drives and the names of a drive on Windows: the system's
// CD-ROM drives under their own letters, named by their roots.
//
//===----------------------------------------------------------------------===//
#include <filesystem>
#include <vector>

#include "platform/mci/drive_map.h"
#include "platform/system/environment_variable.h"
#include "platform/system/utf8_path.h"

namespace brisko::platform {

std::string RootOfDrivePath(const std::string& path) {
  const std::string bare = path.rfind("\\\\.\\", 0) == 0 ? path.substr(4) : path;
  return DriveLetterFromRoot(bare.c_str()) != 0 ? bare.substr(0, 2) : std::string{};
}

std::optional<std::string> DrivesVariable() { return EnvironmentVariable("BRISKO_DRIVES"); }

DriveMap DriveMapFromKernel() {
  DriveMap map;
  std::vector<char> roots(::GetLogicalDriveStringsA(0, nullptr) + 1, '\0');
  const DWORD length = ::GetLogicalDriveStringsA(static_cast<DWORD>(roots.size()), roots.data());
  if (length == 0 || length >= roots.size()) return map;
  // "C:\\\0D:\\\0\0", in letter order.
  for (const char* root = roots.data(); *root != '\0'; root += std::char_traits<char>::length(root) + 1) {
    if (::GetDriveTypeA(root) != DRIVE_CDROM) continue;
    const char letter = DriveLetterFromRoot(root);
    if (letter != 0) map.drives.push_back({letter, std::string{letter, ':'}, DriveKind::CdromDevice});
  }
  return map;
}

char DriveLetterFromName(const DriveMap& map, const std::string& name) {
  std::string root = name;
  if (root.size() == 1) root += ':';
  if (const char letter = DriveLetterFromRoot(RootOfDrivePath(root).c_str()); letter != 0)
    return map.Find(letter) != nullptr ? letter : 0;
  if (name.empty()) return 0;
  // A TOC file's path as written, or as the same file.
  namespace fs = std::filesystem;
  for (const DriveMapEntry& entry : map.drives) {
    std::error_code error;
    const fs::path given = PathFromUtf8(name);
    const fs::path mapped = PathFromUtf8(entry.path);
    if (given.lexically_normal() == mapped.lexically_normal() || fs::equivalent(given, mapped, error))
      return entry.letter;
  }
  return 0;
}

} // namespace brisko::platform
