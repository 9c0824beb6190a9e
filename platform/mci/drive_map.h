//===- platform/mci/drive_map.h - Which letter is which drive ----*- C++ -*-===//
//
// The drive letters that name CD drives, shared by GetDriveTypeA and by the
// cdaudio device's MCI_OPEN. They come from the environment variable
// BRISKO_DRIVES when it is set, entries `LETTER=PATH` separated by ';':
//     BRISKO_DRIVES='D=/dev/sr0;E=/home/me/discs/album.toc'
// A block device is read as a real drive, any other path as a virtual drive
// (a TOC text file). Set but empty means no drives at all. When it is unset,
// the machine's CD-ROM drives as the kernel lists them (sr0, sr1, ... in
// that order) take the letters from D: on.
//
// On Windows an entry's path is a drive root ("E:") or a TOC file
// ("Z:\\work\\album.toc"), and without BRISKO_DRIVES the drives are the
// system's own CD-ROM drives (GetLogicalDriveStrings, GetDriveType), each
// under its own letter.
//
// The map is worked out afresh on every query, so nothing is cached.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/mci/mmsystem.h"

namespace brisko::platform {

enum class DriveKind {
  ByPath,      // decided when opened: a block device is a real drive, anything else a TOC file
  CdromDevice, // a real drive: a Linux CD-ROM device node, a Windows drive root
  TocFile,     // a virtual drive: a TOC text file
};

struct DriveMapEntry {
  char letter = 0; // 'A' to 'Z'
  std::string path;
  DriveKind kind = DriveKind::ByPath;
};

// An entry that could not be used, and why (an MCIERR_ code). `letter` is 0
// when the entry does not even name a letter.
struct DriveMapProblem {
  std::string entry;
  char letter = 0;
  MCIERROR error = 0;
};

struct DriveMap {
  std::vector<DriveMapEntry> drives; // ascending letters, each letter once
  std::vector<DriveMapProblem> problems;

  const DriveMapEntry* Find(char letter) const;
  const DriveMapProblem* FindProblem(char letter) const;
};

// The upper-case letter of a drive root "D:" or "D:\\" (either case), or 0
// when `root` is not one (nullptr, "", "D", "DE:", "1:"...).
char DriveLetterFromRoot(const char* root);

#ifdef _WIN32
// "E:" of a drive root as the system names it ("E:", "E:\\", "\\\\.\\E:",
// either case), or an empty text when `path` is no drive root.
std::string RootOfDrivePath(const std::string& path);
#endif

// The letter of the drive in `map` that `name` names as a user or a
// desktop names a drive to open: its root ("D:", also "D" and "d:"), its
// path ("/dev/sr0", also through a link such as /dev/cdrom), a cdda URI
// ("cdda://sr0", "cdda://sr0/", "cdda:///dev/sr0"), or a directory of the
// file system mounted from its disc (a mixed-mode disc's mount point).
// 0 when it names none of them.
char DriveLetterFromName(const DriveMap& map, const std::string& name);

#ifndef _WIN32
// Letters kernel device names ("sr0", "sr1"...) from D: on, in device-name
// order (sr2 before sr10), each as /dev/NAME; names past Z: are listed as
// problems.
DriveMap DriveMapFromDeviceNames(std::vector<std::string> names);
#endif

// Parses a BRISKO_DRIVES value. Malformed entries (no '=', no single letter
// before it, an empty path, a letter given twice) are left out and listed
// in `problems`; the first entry for a letter wins.
DriveMap ParseDriveMap(const std::string& text);

// The machine's CD-ROM drives as /sys/class/block (or, failing that,
// /proc/sys/dev/cdrom/info) lists them, lettered from D:; on Windows the
// system's CD-ROM drives under their letters.
DriveMap DriveMapFromKernel();

// The value of BRISKO_DRIVES; empty when it is set but empty, nullopt when
// it is unset. (On Windows read from the system's environment: the C
// runtime's copy cannot hold an empty variable.)
std::optional<std::string> DrivesVariable();

// The map in force: the test map if one is set, else BRISKO_DRIVES, else the kernel's.
DriveMap CurrentDriveMap();

// Test hook: uses `map` instead of the environment and the kernel; an empty
// optional goes back to them.
void SetDriveMapForTest(std::optional<DriveMap> map);

// Sets a test drive map for the lifetime of the object.
class ScopedDriveMap {
public:
  explicit ScopedDriveMap(DriveMap map) { SetDriveMapForTest(std::move(map)); }
  ~ScopedDriveMap() { SetDriveMapForTest(std::nullopt); }
  ScopedDriveMap(const ScopedDriveMap&) = delete;
  ScopedDriveMap& operator=(const ScopedDriveMap&) = delete;
};

} // namespace brisko::platform
