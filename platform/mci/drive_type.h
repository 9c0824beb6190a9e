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

#ifdef _WIN32
// The system has GetDriveTypeA and its codes already. Where this header is
// included the call asks the drive map first, so that the drives of
// BRISKO_DRIVES are CD-ROM drives too: a letter of the map is DRIVE_CDROM,
// a CD-ROM drive that BRISKO_DRIVES leaves out is DRIVE_NO_ROOT_DIR (the
// program sees the map's drives only), and any other root is what the
// system says.
namespace brisko::platform {
UINT DriveTypeOfRoot(LPCSTR root);
} // namespace brisko::platform
#define GetDriveTypeA(root) (::brisko::platform::DriveTypeOfRoot(root))
#else
inline constexpr UINT DRIVE_UNKNOWN = 0;
inline constexpr UINT DRIVE_NO_ROOT_DIR = 1;
inline constexpr UINT DRIVE_CDROM = 5;

// GetDriveTypeA: DRIVE_CDROM for "D:" (or "D:\", either case) when the drive
// map names D; DRIVE_NO_ROOT_DIR for another letter; DRIVE_UNKNOWN for
// something that is not a root (nullptr included).
UINT GetDriveTypeA(LPCSTR root);
#endif // _WIN32
