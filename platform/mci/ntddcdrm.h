//===- platform/mci/ntddcdrm.h - Asking a CD drive for its CD-Text -*- C++ -*-===//
//
// Stand-in for the Windows device requests Brisko sends a CD drive itself,
// outside MCI: reading the disc's CD-Text, and its media catalogue number
// and track ISRCs from the Q channel. As on Windows, the drive
// is opened as a file, asked, and closed:
//   CreateFileA      "\\\\.\\D:" with GENERIC_READ, FILE_SHARE_READ |
//                    FILE_SHARE_WRITE, OPEN_EXISTING, no attributes
//   DeviceIoControl  IOCTL_CDROM_READ_TOC_EX with a CDROM_READ_TOC_EX whose
//                    Format is CDROM_READ_TOC_EX_FORMAT_CDTEXT (Msf 0,
//                    SessionTrack 0); answers what the MMC command READ
//                    TOC/PMA/ATIP format 5 does: a 4-byte header (length
//                    big-endian, two reserved bytes) and 18-byte packs
//   DeviceIoControl  IOCTL_CDROM_READ_Q_CHANNEL with a CDROM_SUB_Q_DATA_FORMAT
//                    whose Format is IOCTL_CDROM_MEDIA_CATALOG (Track 0) or
//                    IOCTL_CDROM_TRACK_ISRC (Track the track's number);
//                    answers a SUB_Q_MEDIA_CATALOG_NUMBER or SUB_Q_TRACK_ISRC,
//                    the bytes of MMC's READ SUB-CHANNEL formats 2 and 3;
//                    Mcval / Tcval 0: the disc carries none
//   CloseHandle      the handle CreateFileA gave
// Failures set the thread's last error (last_error.h) to the ERROR_ codes
// below. Drives come from the drive map (drive_map.h), as for the cdaudio
// device: a real Linux CD-ROM drive, asked through SG_IO, or a virtual
// drive, whose CD-Text is the file beside its TOC file with the extension
// `.cdt` (album.toc, album.cdt) and whose codes are its TOC file's `mcn`
// and `isrc` lines.
//
// Knowing differences from the original: only drive paths open and only
// that request is served (any other path, code, format or flag is refused,
// not ignored); nothing is asynchronous (lpOverlapped must be nullptr);
// the error for each failure is our choice among the Windows codes. A disc
// without CD-Text answers a header without packs, as many drives do;
// others refuse the request, and a reader takes both as "none". A missing
// TOC file is a drive without a disc (ERROR_NOT_READY). The open fails as
// the drive's own open does: ERROR_ACCESS_DENIED for a device or TOC file
// the user may not read, ERROR_NOT_SUPPORTED for a path that is no CD-ROM
// drive (another block device; a TOC path that is a directory or FIFO).
//
// On Windows the names are the system's (<winioctl.h>, <ntddcdrm.h>), and
// where this header is included the three calls go to ours in namespace
// `brisko`: a real drive is opened and asked with the system's CreateFileA
// and DeviceIoControl, a drive of BRISKO_DRIVES answers from its `.cdt`
// file as on Linux, and a handle that is not a drive's is passed on to the
// system's CloseHandle. (Macros, as the system's own A/W names are: with a
// record of the system's among the arguments, the system's function would
// otherwise be found beside ours.) A file that calls the system's own
// writes (::CloseHandle)(h).
//
//===----------------------------------------------------------------------===//
#pragma once

#ifdef _WIN32

#include "platform/system/windows_types.h"

#include <winioctl.h>
#include <ntddcdrm.h>

namespace brisko {

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   SECURITY_ATTRIBUTES* securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize,
                     LPVOID outBuffer, DWORD outBufferSize, LPDWORD bytesReturned,
                     OVERLAPPED* overlapped);

BOOL CloseHandle(HANDLE object);

} // namespace brisko

#define CreateFileA(...) (::brisko::CreateFileA(__VA_ARGS__))
#define DeviceIoControl(...) (::brisko::DeviceIoControl(__VA_ARGS__))
#define CloseHandle(object) (::brisko::CloseHandle(object))

#else

#include <cstdint>

#include "platform/system/windows_types.h"

using HANDLE = void*;
using LPVOID = void*;
using LPDWORD = DWORD*;
using UCHAR = std::uint8_t;
struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
inline constexpr DWORD OPEN_EXISTING = 3;

// CTL_CODE(IOCTL_CDROM_BASE, 0x0015, METHOD_BUFFERED, FILE_READ_ACCESS)
inline constexpr DWORD IOCTL_CDROM_READ_TOC_EX = 0x00024054;
inline constexpr UCHAR CDROM_READ_TOC_EX_FORMAT_CDTEXT = 0x05;

struct CDROM_READ_TOC_EX {
  UCHAR Format : 4;
  UCHAR Reserved1 : 3;
  UCHAR Msf : 1;
  UCHAR SessionTrack;
  UCHAR Reserved2;
  UCHAR Reserved3;
};

// CTL_CODE(IOCTL_CDROM_BASE, 0x000B, METHOD_BUFFERED, FILE_READ_ACCESS)
inline constexpr DWORD IOCTL_CDROM_READ_Q_CHANNEL = 0x0002402C;
inline constexpr UCHAR IOCTL_CDROM_MEDIA_CATALOG = 0x02;
inline constexpr UCHAR IOCTL_CDROM_TRACK_ISRC = 0x03;

struct CDROM_SUB_Q_DATA_FORMAT {
  UCHAR Format;
  UCHAR Track;
};

struct SUB_Q_HEADER {
  UCHAR Reserved;
  UCHAR AudioStatus;
  UCHAR DataLength[2];
};

struct SUB_Q_MEDIA_CATALOG_NUMBER {
  SUB_Q_HEADER Header;
  UCHAR FormatCode;
  UCHAR Reserved[3];
  UCHAR Reserved1 : 7;
  UCHAR Mcval : 1;
  UCHAR MediaCatalog[15];
};

struct SUB_Q_TRACK_ISRC {
  SUB_Q_HEADER Header;
  UCHAR FormatCode;
  UCHAR Reserved0;
  UCHAR Track;
  UCHAR Reserved1;
  UCHAR Reserved2 : 7;
  UCHAR Tcval : 1;
  UCHAR TrackIsrc[15];
};

// --- Error codes (Windows values) --------------------------------------------
inline constexpr DWORD ERROR_INVALID_FUNCTION = 1;     // the drive refused the request
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;       // no such drive
inline constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_NOT_READY = 21;           // no disc, tray open
inline constexpr DWORD ERROR_CRC = 23;                 // the disc could not be read
inline constexpr DWORD ERROR_GEN_FAILURE = 31;         // an error without its own code
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;       // not a CD-ROM drive
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_BUSY = 170;
inline constexpr DWORD ERROR_MORE_DATA = 234;          // the answer did not fit the buffer
inline constexpr DWORD ERROR_IO_DEVICE = 1117;         // the drive failed
inline constexpr DWORD ERROR_MEDIA_CHANGED = 1110;

// CreateFileA: opens the drive "\\\\.\\X:" for DeviceIoControl.
// Returns INVALID_HANDLE_VALUE with the last error set when it cannot.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   SECURITY_ATTRIBUTES* securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

// DeviceIoControl: sends `ioControlCode` to the drive. On success
// *bytesReturned holds the bytes written to `outBuffer`. An answer larger
// than `outBufferSize` fills the buffer and fails with ERROR_MORE_DATA.
BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize,
                     LPVOID outBuffer, DWORD outBufferSize, LPDWORD bytesReturned,
                     OVERLAPPED* overlapped);

// CloseHandle: closes a handle CreateFileA gave.
BOOL CloseHandle(HANDLE object);

#endif // _WIN32
