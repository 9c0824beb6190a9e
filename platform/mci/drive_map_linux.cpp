//===- platform/mci/drive_map_linux.cpp - Which letter is which drive -----===//
//
// The machine's drives and the names of a drive on Linux: the CD-ROM
// drives the kernel lists under /sys/class/block (sr0, sr1, ...) or in /proc/sys/dev/cdrom/info.
//
//===----------------------------------------------------------------------===//
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/mci/drive_map.h"

namespace brisko::platform {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Orders "sr2" before "sr10": by the name's letters, then by its number.
bool DeviceNameLess(const std::string& a, const std::string& b) {
  auto split = [](const std::string& name) {
    std::size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    const std::string number = name.substr(digits);
    return std::make_pair(name.substr(0, digits),
                          number.empty() || number.size() > 9 ? -1L : std::stol(number));
  };
  const auto left = split(a);
  const auto right = split(b);
  if (left != right) return left < right;
  return a < b;
}

std::vector<std::string> SysBlockCdromNames() {
  std::vector<std::string> names;
  // Closed however the listing ends, a failed allocation included.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir{::opendir("/sys/class/block"), ::closedir};
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.size() > 2 && name.compare(0, 2, "sr") == 0 &&
        std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      names.push_back(name);
  }
  return names;
}

// The "drive name:" line of /proc/sys/dev/cdrom/info lists every drive.
std::vector<std::string> ProcCdromNames() {
  std::vector<std::string> names;
  std::ifstream info{"/proc/sys/dev/cdrom/info"};
  std::string line;
  while (std::getline(info, line)) {
    const std::string key = "drive name:";
    if (line.compare(0, key.size(), key) != 0) continue;
    std::istringstream words{line.substr(key.size())};
    std::string name;
    while (words >> name) names.push_back(name);
    break;
  }
  return names;
}

// The path a cdda URI names: "cdda://sr0" and "cdda://sr0/..." are the
// device /dev/sr0 (as GIO writes them), "cdda:///dev/sr0" the path itself;
// nothing for any other text.
std::optional<std::string> PathOfCddaUri(const std::string& uri) {
  const std::string scheme = "cdda://";
  if (uri.size() <= scheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (Upper(uri[i]) != Upper(scheme[i])) return std::nullopt;
  const std::string rest = uri.substr(scheme.size());
  if (rest[0] == '/') return rest;
  const std::string host = rest.substr(0, rest.find('/'));
  return "/dev/" + host;
}

// Whether `path` and the drive at `drivePath` are one: the same file, a
// directory on the file system of the drive's disc, or (for a drive not
// on this machine) the same path as written.
bool NamesDrive(const std::string& path, const std::string& drivePath) {
  struct stat named {};
  struct stat drive {};
  if (::stat(path.c_str(), &named) == 0 && ::stat(drivePath.c_str(), &drive) == 0) {
    if (named.st_dev == drive.st_dev && named.st_ino == drive.st_ino) return true;
    return S_ISDIR(named.st_mode) && S_ISBLK(drive.st_mode) && named.st_dev == drive.st_rdev;
  }
  namespace fs = std::filesystem;
  return fs::path(path).lexically_normal() == fs::path(drivePath).lexically_normal();
}

} // namespace

char DriveLetterFromName(const DriveMap& map, const std::string& name) {
  std::string root = name;
  if (root.size() == 1) root += ':';
  if (const char letter = DriveLetterFromRoot(root.c_str()); letter != 0)
    return map.Find(letter) != nullptr ? letter : 0;
  const std::string path = PathOfCddaUri(name).value_or(name);
  if (path.empty()) return 0;
  for (const DriveMapEntry& entry : map.drives)
    if (NamesDrive(path, entry.path)) return entry.letter;
  return 0;
}

DriveMap DriveMapFromDeviceNames(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(), DeviceNameLess);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  DriveMap map;
  char letter = 'D';
  for (const std::string& name : names) {
    if (letter > 'Z') {
      map.problems.push_back({name, 0, MCIERR_NO_SUCH_DRIVE}); // no letter left
      continue;
    }
    map.drives.push_back({letter, "/dev/" + name, DriveKind::CdromDevice});
    ++letter;
  }
  return map;
}

std::optional<std::string> DrivesVariable() {
  if (const char* text = std::getenv("BRISKO_DRIVES")) return std::string{text};
  return std::nullopt;
}

DriveMap DriveMapFromKernel() {
  std::vector<std::string> names = SysBlockCdromNames();
  if (names.empty()) names = ProcCdromNames();
  return DriveMapFromDeviceNames(std::move(names));
}

} // namespace brisko::platform
