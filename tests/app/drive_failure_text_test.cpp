//===- tests/app/drive_failure_text_test.cpp ------------------------------===//
//
// The command line's line and exit status for each way a drive can fail a
// table-of-contents read or a CD-Text read: words, never a bare number.
//
//===----------------------------------------------------------------------===//
#include "app/command_line/drive_failure_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/mci/mmsystem.h"
#include "platform/mci/ntddcdrm.h"

namespace {

using brisko::cdtext::CdTextRead;
using brisko::cdtext::CdTextReadResult;

#ifdef _WIN32
// Two tables of drive errors run through TocReadFailure and CdTextReadFailure, which each turn a
// drive name and an error into a DriveFailureLine of text and exit status. The shared constants
// tie the two together: a refused open, a device of the wrong kind and a missing disc must read
// the same whichever read met them. Every table-of-contents failure exits with 2; a CD-Text
// failure exits with 2 for those shared lines and a missing drive, and with 1 when the CD-Text is
// absent or its read broke off.
constexpr const char* kAccessDenied = "cannot open drive D: permission denied";
#else
// The hint about the group is expected only outside Windows, so a change of wording has to be made
// in both branches.
constexpr const char* kAccessDenied = "cannot open drive D: permission denied (is the user in the group cdrom?)";
#endif
constexpr const char* kNotADrive = "drive D: is not a CD-ROM drive";
constexpr const char* kNoDisc = "no audio disc in drive D:";

TEST(DriveFailureText, TocReadFailures) {
  struct TestCase {
    const char* name;
    MCIERROR error;
    const char* text;
  };
  static const TestCase cases[] = {
      {"no permission to open the device or the TOC file", MCIERR_ACCESS_DENIED, kAccessDenied},
      {"another block device, a folder, a FIFO", MCIERR_NOT_A_CD_DRIVE, kNotADrive},
      {"no disc", MCIERR_DEVICE_NOT_READY, kNoDisc},
      {"a data disc", MCIERR_NOT_AUDIO_DISC, kNoDisc},
      {"a table of contents that makes no sense", MCIERR_BAD_TOC, kNoDisc},
      {"a disc without tracks (no command failed)", 0, kNoDisc},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The last row passes 0 here: even without a failed command the caller gets the no-disc line
    // and status 2, not an empty text.
    const DriveFailureLine line = TocReadFailure("D:", static_cast<std::int32_t>(c.error));
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.status, 2);
  }
}

TEST(DriveFailureText, CdTextReadFailures) {
  struct TestCase {
    const char* name;
    CdTextReadResult read;
    const char* text;
    int status;
  };
  // The rows below keep bare pointers into these strings, so they are named locals that outlive
  // the table; a temporary's c_str() would dangle before the loop read it.
  const std::string cannot = "cannot read the CD-Text of drive D: ";
  const std::string crc = cannot + "the disc could not be read";
  const std::string busy = cannot + "the drive is busy";
  const std::string files = cannot + "too many open files";
  const std::string memory = cannot + "out of memory";
  const std::string failed = cannot + "the drive failed";
  // The code behind the result picks the line only in the Failed rows; those it does not tell
  // apart, such as 0x4D2, fall to "the drive failed".
  const TestCase cases[] = {
      {"no such drive", {CdTextRead::NoDrive, ERROR_FILE_NOT_FOUND}, "no drive D:", 2},
      {"no disc", {CdTextRead::NoDisc, ERROR_NOT_READY}, kNoDisc, 2},
      {"no CD-Text, or a drive that reads none", {CdTextRead::Refused, ERROR_INVALID_FUNCTION},
       "no CD-Text on the disc in drive D:", 1},
      {"no permission", {CdTextRead::Failed, ERROR_ACCESS_DENIED}, kAccessDenied, 2},
      {"not a CD-ROM drive", {CdTextRead::Failed, ERROR_NOT_SUPPORTED}, kNotADrive, 2},
      {"a medium error", {CdTextRead::Failed, ERROR_CRC}, crc.c_str(), 1},
      {"busy", {CdTextRead::Failed, ERROR_BUSY}, busy.c_str(), 1},
      {"descriptors exhausted", {CdTextRead::Failed, ERROR_TOO_MANY_OPEN_FILES}, files.c_str(), 1},
      {"memory exhausted", {CdTextRead::Failed, ERROR_NOT_ENOUGH_MEMORY}, memory.c_str(), 1},
      {"a hardware error", {CdTextRead::Failed, ERROR_IO_DEVICE}, failed.c_str(), 1},
      {"an error without its own code", {CdTextRead::Failed, ERROR_GEN_FAILURE}, failed.c_str(), 1},
      {"a code of the system's that has no row", {CdTextRead::Failed, 0x4D2}, failed.c_str(), 1},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DriveFailureLine line = CdTextReadFailure("D:", c.read);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.status, c.status);
    // Words, never the number behind them.
    EXPECT_EQ(line.text.find("error"), std::string::npos);
    // The code is looked for in decimal: for 0x4D2 the line must not contain "1234".
    EXPECT_EQ(line.text.find(std::to_string(c.read.error)), std::string::npos);
  }
}

} // namespace
