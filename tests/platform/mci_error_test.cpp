//===- tests/platform/mci_error_test.cpp ----------------------------------===//
#include "platform/mci/mci_error_p.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using brisko::platform::MciErrorFromErrno;

// Several host errors share one MCI error: ENOENT, ENXIO, ENODEV and ENOTDIR all come out as
// MCIERR_NO_SUCH_DRIVE. Each value has its own row, so one dropped from the mapping fails here, as
// it would turn into MCIERR_UNEXPECTED_SYSTEM_ERROR.
TEST(MciErrorFromErrno, MapsEachHostErrorToItsMciError) {
  struct TestCase {
    int error;
    MCIERROR expected;
  };
  static const TestCase cases[] = {
      {ENOENT, MCIERR_NO_SUCH_DRIVE},   {ENXIO, MCIERR_NO_SUCH_DRIVE},
      {ENODEV, MCIERR_NO_SUCH_DRIVE},   {ENOTDIR, MCIERR_NO_SUCH_DRIVE},
      {EACCES, MCIERR_ACCESS_DENIED},   {EPERM, MCIERR_ACCESS_DENIED},
      {ENOTTY, MCIERR_NOT_A_CD_DRIVE},  {EISDIR, MCIERR_NOT_A_CD_DRIVE},
#ifdef ENOMEDIUM // Linux's; Windows' C library has no such errno
      {ENOMEDIUM, MCIERR_DEVICE_NOT_READY},
#endif
      {EBUSY, MCIERR_DEVICE_NOT_READY},
      {EIO, MCIERR_HARDWARE},           {EINVAL, MCIERR_HARDWARE},
      {EMFILE, MCIERR_OUT_OF_RESOURCES}, {ENOMEM, MCIERR_OUT_OF_RESOURCES},
      // Unlisted values are reported, never taken for success.
      {0, MCIERR_UNEXPECTED_SYSTEM_ERROR}, {EPIPE, MCIERR_UNEXPECTED_SYSTEM_ERROR},
      {-1, MCIERR_UNEXPECTED_SYSTEM_ERROR},
  };
  for (const TestCase& c : cases) {
    // The rows have no names, so a failure is traced by its errno number.
    SCOPED_TRACE(c.error);
    EXPECT_EQ(MciErrorFromErrno(c.error), c.expected);
  }
}

} // namespace
