//===- platform/mci/mci_error_p.h - Host errors to MCI errors ----*- C++ -*-===//
#pragma once

#include "platform/mci/mmsystem.h"

namespace brisko::platform {

// MciErrorFromErrno: the MCI error for a failed open, read or ioctl of a
// drive. An errno without its own entry gives MCIERR_UNEXPECTED_SYSTEM_ERROR,
// never success.
MCIERROR MciErrorFromErrno(int error);

} // namespace brisko::platform
