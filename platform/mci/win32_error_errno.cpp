//===- platform/mci/win32_error_errno.cpp - Drive failures to Windows codes ===//
//
// The tables from a drive's failures, as the kernel and the drive report
// them, to the Windows codes DeviceIoControl leaves in the last error.
//
//===----------------------------------------------------------------------===//
#include <cerrno>

#include "platform/mci/cdrom_handle_p.h"

namespace brisko::platform {

DWORD Win32ErrorFromErrno(int error) {
  switch (error) {
  case ENOENT:       // no such device node
  case ENXIO:
  case ENODEV:
  case ENOTDIR:
  case ENAMETOOLONG:
  case ELOOP:
    return ERROR_FILE_NOT_FOUND;
  case EACCES:
  case EPERM:        // SG_IO refuses a command the open mode does not allow
    return ERROR_ACCESS_DENIED;
  case ENOTTY:       // not a SCSI or CD-ROM device
  case EINVAL:
  case EISDIR:
    return ERROR_INVALID_FUNCTION;
#ifdef ENOMEDIUM // Linux's; Windows' C library has no such errno
  case ENOMEDIUM:
    return ERROR_NOT_READY;
#endif
  case EBUSY:
  case EAGAIN:
    return ERROR_BUSY;
  case EIO:
  case ETIMEDOUT:
    return ERROR_IO_DEVICE;
  case EMFILE:
  case ENFILE:
    return ERROR_TOO_MANY_OPEN_FILES;
  case ENOMEM:
    return ERROR_NOT_ENOUGH_MEMORY;
  default:
    return ERROR_GEN_FAILURE;
  }
}

DWORD Win32ErrorFromSense(const BYTE* sense, std::size_t length) {
  if (sense == nullptr || length < 2) return ERROR_IO_DEVICE;
  // Fixed format (0x70, 0x71) has the key in byte 2, descriptor format
  // (0x72, 0x73) in byte 1.
  const BYTE responseCode = sense[0] & 0x7F;
  BYTE key = 0;
  if (responseCode == 0x72 || responseCode == 0x73) key = sense[1] & 0x0F;
  else if ((responseCode == 0x70 || responseCode == 0x71) && length >= 3) key = sense[2] & 0x0F;
  else return ERROR_IO_DEVICE;
  switch (key) {
  case 0x0: // NO SENSE
  case 0x1: // RECOVERED ERROR
    return 0;
  case 0x2: // NOT READY: no disc, or still spinning up
    return ERROR_NOT_READY;
  case 0x3: // MEDIUM ERROR
    return ERROR_CRC;
  case 0x5: // ILLEGAL REQUEST: the drive does not know the format, or the disc has no CD-Text
    return ERROR_INVALID_FUNCTION;
  case 0x6: // UNIT ATTENTION: a disc was put in, the drive was reset
    return ERROR_MEDIA_CHANGED;
  case 0x7: // DATA PROTECT
    return ERROR_ACCESS_DENIED;
  default:  // HARDWARE ERROR, ABORTED COMMAND, ...
    return ERROR_IO_DEVICE;
  }
}

} // namespace brisko::platform
