//===- platform/mci/mci_error_errno.cpp - Host errors to MCI errors -------===//
//
// The one table from errno values to the cdaudio device's error codes.
//
//===----------------------------------------------------------------------===//
#include "platform/mci/mci_error_p.h"

#include <cerrno>

namespace brisko::platform {

MCIERROR MciErrorFromErrno(int error) {
  switch (error) {
  case ENOENT:       // no such device node
  case ENXIO:        // a node without a device behind it
  case ENODEV:
  case ENOTDIR:
  case ENAMETOOLONG:
  case ELOOP:
    return MCIERR_NO_SUCH_DRIVE;
  case EACCES:
  case EPERM:
    return MCIERR_ACCESS_DENIED;
  case ENOTTY:       // the device does not know CD-ROM requests
  case EISDIR:
    return MCIERR_NOT_A_CD_DRIVE;
#ifdef ENOMEDIUM // Linux's, as EMEDIUMTYPE; Windows' C library has neither
  case ENOMEDIUM:    // no disc
#endif
  case EBUSY:        // tray moving, or another program holds the drive
  case EAGAIN:
    return MCIERR_DEVICE_NOT_READY;
  case EIO:          // the drive could not read the disc
  case EINVAL:       // the drive refused a request it should know
#ifdef EMEDIUMTYPE
  case EMEDIUMTYPE:
#endif
    return MCIERR_HARDWARE;
  case EMFILE:
  case ENFILE:
  case ENOMEM:
    return MCIERR_OUT_OF_RESOURCES;
  default:
    return MCIERR_UNEXPECTED_SYSTEM_ERROR;
  }
}

} // namespace brisko::platform
