//===- platform/mci/drive_type_win32.cpp - Drive type query ---------------===//
#include "platform/mci/drive_type.h"

#include "platform/mci/drive_map.h"

namespace brisko::platform {

// Tries the drive map for a lettered root, then falls back on the system's own query.
UINT DriveTypeOfRoot(LPCSTR root) {
  const char letter = DriveLetterFromRoot(root);
  // The parentheses keep the GetDriveTypeA macro from expanding, which would make this function
  // call itself without end.
  if (letter == 0) return (::GetDriveTypeA)(root);
  if (CurrentDriveMap().Find(letter) != nullptr) return DRIVE_CDROM;
  const char withSlash[4] = {letter, ':', '\\', '\0'};
  const UINT type = (::GetDriveTypeA)(withSlash);
  return type == DRIVE_CDROM ? DRIVE_NO_ROOT_DIR : type;
}

} // namespace brisko::platform
