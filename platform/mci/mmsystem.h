//===- platform/mci/mmsystem.h - The cdaudio device --------------*- C++ -*-===//
//
// Stand-in for the Media Control Interface as Brisko uses it: one entry
// point, mciSendCommand, driving the "cdaudio" device to read a disc's table
// of contents. Only these commands exist:
//   MCI_OPEN    MCI_OPEN_TYPE ("cdaudio") | MCI_OPEN_SHAREABLE
//               [| MCI_OPEN_ELEMENT (a drive root such as "D:")]
//   MCI_SET     MCI_SET_TIME_FORMAT with MCI_FORMAT_MSF
//   MCI_STATUS  MCI_STATUS_ITEM with MCI_STATUS_NUMBER_OF_TRACKS, or
//               MCI_STATUS_ITEM | MCI_TRACK with MCI_STATUS_POSITION,
//               MCI_STATUS_LENGTH or MCI_CDA_STATUS_TYPE_TRACK (the
//               track's type: MCI_CDA_TRACK_AUDIO or MCI_CDA_TRACK_OTHER)
//   MCI_CLOSE   no flags
// Any other command, flag, item or time format is refused with an error
// rather than ignored. Drives come from the drive map (drive_map.h): a real
// Linux CD-ROM drive, or a virtual drive backed by a TOC text file.
//
// Knowing differences from the original: everything runs synchronously (no
// MCI_WAIT, MCI_NOTIFY, callbacks or aliases); error codes are our own; MSF
// is the only time format (it is also the default); MCI track t is the t-th
// track of the disc, so track numbers always run from 1 even when a disc's
// first track has another number. A track's length is the distance to the
// next track (or the lead-out) less one frame, so that start + length + 1
// frame is the next track's start: for the last track that lands exactly on
// the lead-out, which is how readers of this device compute it. A disc whose
// tracks are all data tracks is refused (MCIERR_NOT_AUDIO_DISC); a disc
// mixing audio and data tracks is reported whole.
//
// On Windows this is the system's <mmsystem.h> (winmm): its records,
// flags and codes, with names of our own only for the codes it has none
// for (from MCIERR_CUSTOM_DRIVER_BASE on). mciSendCommand is still ours, so
// that the drives of BRISKO_DRIVES (TOC files) answer it as on Linux; a
// real drive is asked through winmm's string interface ("cdaudio"). Device
// ids are ours, not winmm's.
//
//===----------------------------------------------------------------------===//
#pragma once

#ifdef _WIN32

#include "platform/system/windows_types.h"

#include <mmsystem.h>

// The system's macro names winmm's mciSendCommandA; the one below is ours.
#undef mciSendCommand

// Codes the system has no name for: ours, past its own.
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_FLAG = MCIERR_CUSTOM_DRIVER_BASE + 1;
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_ITEM = MCIERR_CUSTOM_DRIVER_BASE + 2;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_TYPE = MCIERR_CUSTOM_DRIVER_BASE + 3;
inline constexpr MCIERROR MCIERR_BAD_TRACK_NUMBER = MCIERR_CUSTOM_DRIVER_BASE + 4;
inline constexpr MCIERROR MCIERR_NO_SUCH_DRIVE = MCIERR_CUSTOM_DRIVER_BASE + 5;
inline constexpr MCIERROR MCIERR_BAD_DRIVE_ENTRY = MCIERR_CUSTOM_DRIVER_BASE + 6;
inline constexpr MCIERROR MCIERR_NOT_A_CD_DRIVE = MCIERR_CUSTOM_DRIVER_BASE + 7;
inline constexpr MCIERROR MCIERR_ACCESS_DENIED = MCIERR_CUSTOM_DRIVER_BASE + 8;
inline constexpr MCIERROR MCIERR_OUT_OF_RESOURCES = MCIERR_OUT_OF_MEMORY;
inline constexpr MCIERROR MCIERR_UNEXPECTED_SYSTEM_ERROR = MCIERR_CUSTOM_DRIVER_BASE + 9;
inline constexpr MCIERROR MCIERR_NOT_AUDIO_DISC = MCIERR_CUSTOM_DRIVER_BASE + 10;
inline constexpr MCIERROR MCIERR_BAD_TOC = MCIERR_CUSTOM_DRIVER_BASE + 11;

MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);

#else

#include <cstdint>

#include "platform/system/windows_types.h"

using DWORD_PTR = std::uintptr_t;
using MCIERROR = DWORD;
using MCIDEVICEID = UINT;

// --- Commands ---------------------------------------------------------------
inline constexpr UINT MCI_OPEN = 0x0803;
inline constexpr UINT MCI_CLOSE = 0x0804;
inline constexpr UINT MCI_SET = 0x080D;
inline constexpr UINT MCI_STATUS = 0x0814;

// --- Flags ------------------------------------------------------------------
inline constexpr DWORD MCI_NOTIFY = 0x00000001; // refused: nothing is asynchronous here
inline constexpr DWORD MCI_WAIT = 0x00000002;   // refused: every command already waits
inline constexpr DWORD MCI_OPEN_SHAREABLE = 0x00000100;
inline constexpr DWORD MCI_OPEN_ELEMENT = 0x00000200;
inline constexpr DWORD MCI_OPEN_TYPE = 0x00002000;
inline constexpr DWORD MCI_SET_TIME_FORMAT = 0x00000400;
inline constexpr DWORD MCI_STATUS_ITEM = 0x00000100;
inline constexpr DWORD MCI_TRACK = 0x00000010;

// --- Status items and time formats ------------------------------------------
inline constexpr DWORD MCI_STATUS_LENGTH = 0x00000001;
inline constexpr DWORD MCI_STATUS_POSITION = 0x00000002;
inline constexpr DWORD MCI_STATUS_NUMBER_OF_TRACKS = 0x00000003;
inline constexpr DWORD MCI_CDA_STATUS_TYPE_TRACK = 0x00004001;
// The answers to MCI_CDA_STATUS_TYPE_TRACK: an audio track, or any other (data).
inline constexpr DWORD MCI_CD_OFFSET = 1088;
inline constexpr DWORD MCI_CDA_TRACK_AUDIO = MCI_CD_OFFSET + 0;
inline constexpr DWORD MCI_CDA_TRACK_OTHER = MCI_CD_OFFSET + 1;
inline constexpr DWORD MCI_FORMAT_MSF = 2;

// --- Parameter records --------------------------------------------------------
struct MCI_OPEN_PARMS {
  DWORD_PTR dwCallback = 0; // not used
  MCIDEVICEID wDeviceID = 0; // out: the opened device
  LPCSTR lpstrDeviceType = nullptr;
  LPCSTR lpstrElementName = nullptr;
  LPCSTR lpstrAlias = nullptr; // not used
};

struct MCI_SET_PARMS {
  DWORD_PTR dwCallback = 0; // not used
  DWORD dwTimeFormat = 0;
};

struct MCI_STATUS_PARMS {
  DWORD_PTR dwCallback = 0; // not used
  DWORD_PTR dwReturn = 0;   // out
  DWORD dwItem = 0;
  DWORD dwTrack = 0;
};

// --- Packed MSF values: minutes in bits 0-7, seconds 8-15, frames 16-23 -------
constexpr BYTE MCI_MSF_MINUTE(DWORD_PTR msf) { return static_cast<BYTE>(msf & 0xFF); }
constexpr BYTE MCI_MSF_SECOND(DWORD_PTR msf) { return static_cast<BYTE>((msf >> 8) & 0xFF); }
constexpr BYTE MCI_MSF_FRAME(DWORD_PTR msf) { return static_cast<BYTE>((msf >> 16) & 0xFF); }
constexpr DWORD MCI_MAKE_MSF(BYTE minutes, BYTE seconds, BYTE frames) {
  return static_cast<DWORD>(minutes) | (static_cast<DWORD>(seconds) << 8) |
         (static_cast<DWORD>(frames) << 16);
}

// --- Error codes (our own numbering) -----------------------------------------
inline constexpr MCIERROR MCIERR_BASE = 256;
// The call itself is wrong.
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;     // no open device has this id
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 2;  // not one of the four commands
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_FLAG = MCIERR_BASE + 3;     // a flag the command does not take
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_ITEM = MCIERR_BASE + 4;     // a status item not offered
inline constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = MCIERR_BASE + 5;  // the record is missing
inline constexpr MCIERROR MCIERR_MISSING_PARAMETER = MCIERR_BASE + 6;     // a required flag or field is missing
inline constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = MCIERR_BASE + 7;  // e.g. MCI_TRACK with the track count
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_TYPE = MCIERR_BASE + 8;   // not "cdaudio"
inline constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = MCIERR_BASE + 9;       // not MCI_FORMAT_MSF
inline constexpr MCIERROR MCIERR_BAD_TRACK_NUMBER = MCIERR_BASE + 10;     // outside 1..number of tracks
// The drive.
inline constexpr MCIERROR MCIERR_NO_SUCH_DRIVE = MCIERR_BASE + 11;        // no drive of that name
inline constexpr MCIERROR MCIERR_BAD_DRIVE_ENTRY = MCIERR_BASE + 12;      // its BRISKO_DRIVES entry is malformed
inline constexpr MCIERROR MCIERR_NOT_A_CD_DRIVE = MCIERR_BASE + 13;       // the path is no CD drive nor TOC file
inline constexpr MCIERROR MCIERR_ACCESS_DENIED = MCIERR_BASE + 14;        // no permission to read it
inline constexpr MCIERROR MCIERR_OUT_OF_RESOURCES = MCIERR_BASE + 15;     // descriptors or memory exhausted
inline constexpr MCIERROR MCIERR_HARDWARE = MCIERR_BASE + 16;             // the drive failed a read
inline constexpr MCIERROR MCIERR_UNEXPECTED_SYSTEM_ERROR = MCIERR_BASE + 17; // an errno without its own code
// The disc.
inline constexpr MCIERROR MCIERR_DEVICE_NOT_READY = MCIERR_BASE + 18;     // no disc, tray open, not ready
inline constexpr MCIERROR MCIERR_NOT_AUDIO_DISC = MCIERR_BASE + 19;       // every track is a data track
inline constexpr MCIERROR MCIERR_BAD_TOC = MCIERR_BASE + 20;              // the table of contents makes no sense

// mciSendCommand: sends `message` with `flags` and the parameter record at
// `parameters` to the device `device` (0 for MCI_OPEN). Returns 0 or one of
// the MCIERR_ codes above; out fields are written only on success.
MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);

#endif // _WIN32
