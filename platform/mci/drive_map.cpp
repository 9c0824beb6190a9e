//===- platform/mci/drive_map.cpp - Which letter is which drive -----------===//
//
// The host-independent part: BRISKO_DRIVES and the test map. The drives of
// the machine come from drive_map_linux.cpp or drive_map_win32.cpp.
//
//===----------------------------------------------------------------------===//
#include "platform/mci/drive_map.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace brisko::platform {
namespace {

std::mutex g_testMapMutex;
std::optional<DriveMap> g_testMap;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

const DriveMapEntry* DriveMap::Find(char letter) const {
  for (const DriveMapEntry& entry : drives)
    if (entry.letter == letter) return &entry;
  return nullptr;
}

const DriveMapProblem* DriveMap::FindProblem(char letter) const {
  for (const DriveMapProblem& problem : problems)
    if (problem.letter == letter && letter != 0) return &problem;
  return nullptr;
}

char DriveLetterFromRoot(const char* root) {
  if (root == nullptr || !IsAsciiLetter(root[0]) || root[1] != ':') return 0;
  if (root[2] == '\0' || (root[2] == '\\' && root[3] == '\0')) return Upper(root[0]);
  return 0;
}

DriveMap ParseDriveMap(const std::string& text) {
  DriveMap map;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    start = end + 1;
    if (item.find_first_not_of(" \t") == std::string::npos) continue; // "D=a;;E=b", a trailing ';'
    const std::size_t equals = item.find('=');
    const bool namesLetter = equals == 1 && IsAsciiLetter(item[0]);
    const char letter = namesLetter ? Upper(item[0]) : 0;
    if (!namesLetter || equals + 1 == item.size()) {
      map.problems.push_back({item, letter, MCIERR_BAD_DRIVE_ENTRY});
      continue;
    }
    if (map.Find(letter) != nullptr) {
      map.problems.push_back({item, 0, MCIERR_BAD_DRIVE_ENTRY}); // the first entry stands
      continue;
    }
    map.drives.push_back({letter, item.substr(equals + 1), DriveKind::ByPath});
  }
  // A letter whose only entries were malformed stays a problem; one that
  // also has a good entry is a drive.
  std::erase_if(map.problems, [&](const DriveMapProblem& p) {
    return p.letter != 0 && map.Find(p.letter) != nullptr;
  });
  std::sort(map.drives.begin(), map.drives.end(),
            [](const DriveMapEntry& a, const DriveMapEntry& b) { return a.letter < b.letter; });
  return map;
}

DriveMap CurrentDriveMap() {
  {
    std::lock_guard lock{g_testMapMutex};
    if (g_testMap) return *g_testMap;
  }
  if (const std::optional<std::string> text = DrivesVariable()) return ParseDriveMap(*text);
  return DriveMapFromKernel();
}

void SetDriveMapForTest(std::optional<DriveMap> map) {
  std::lock_guard lock{g_testMapMutex};
  g_testMap = std::move(map);
}

} // namespace brisko::platform
