//===- platform/mci/drive_type_linux.cpp - Drive type query ---------------===//
#include "platform/mci/drive_type.h"

#include "platform/mci/drive_map.h"

// Answers from the letter and the drive map alone, so a mapped drive without a disc is still
// DRIVE_CDROM.
UINT GetDriveTypeA(LPCSTR root) {
  using namespace brisko::platform;
  const char letter = DriveLetterFromRoot(root);
  if (letter == 0) return DRIVE_UNKNOWN;
  return CurrentDriveMap().Find(letter) != nullptr ? DRIVE_CDROM : DRIVE_NO_ROOT_DIR;
}
