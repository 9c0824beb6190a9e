//===- platform/mci/drive_type.h - Drive type query --------------*- C++ -*-===//
//
// Stand-in for GetDriveTypeA, as far as Brisko asks it: is this root a
// CD-ROM drive? Letters that the drive map (drive_map.h) names are CD-ROM
// drives; every other root is reported as having no root directory, since
// this system has no other drives with letters.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "platform/system/windows_types.h"

inline constexpr UINT DRIVE_UNKNOWN = 0;
inline constexpr UINT DRIVE_NO_ROOT_DIR = 1;
inline constexpr UINT DRIVE_CDROM = 5;

// GetDriveTypeA: DRIVE_CDROM for "D:" (or "D:\", either case) when the drive
// map names D; DRIVE_NO_ROOT_DIR for another letter; DRIVE_UNKNOWN for
// something that is not a root (nullptr included).
UINT GetDriveTypeA(LPCSTR root);
