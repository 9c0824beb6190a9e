//===- app/command_line/drive_failure_text.cpp - Why a drive could not be read ---------===//
//
// Two tables: the MCI errors of a table-of-contents read and the Windows
// codes of a CD-Text read, each to its line. A code without a row of its
// own gets the row of its kind: a disc that could not be read, a drive
// that failed.
//
//===----------------------------------------------------------------------===//
#include "app/command_line/drive_failure_text.h"

#include "platform/mci/mmsystem.h"
#include "platform/mci/ntddcdrm.h"

namespace {

constexpr int kNothingFound = 1;
constexpr int kDriveUnusable = 2;

std::string AccessDenied(const std::string& drive) {
#ifdef _WIN32
  return "cannot open drive " + drive + " permission denied";
#else
  // A drive's device is the group cdrom's to read: the usual cause.
  return "cannot open drive " + drive + " permission denied (is the user in the group cdrom?)";
#endif
}

std::string NotACdromDrive(const std::string& drive) { return "drive " + drive + " is not a CD-ROM drive"; }

} // namespace

DriveFailureLine TocReadFailure(const std::string& drive, std::int32_t mciError) {
  switch (static_cast<MCIERROR>(mciError)) {
  case MCIERR_ACCESS_DENIED:
    return {AccessDenied(drive), kDriveUnusable};
  case MCIERR_NOT_A_CD_DRIVE:
    return {NotACdromDrive(drive), kDriveUnusable};
  default: // no disc, not an audio disc, a table of contents that makes no sense, ...
    return {"no audio disc in drive " + drive, kDriveUnusable};
  }
}

DriveFailureLine CdTextReadFailure(const std::string& drive, const brisko::cdtext::CdTextReadResult& read) {
  namespace cdtext = brisko::cdtext;
  switch (read.status) {
  case cdtext::CdTextRead::NoDrive:
    return {"no drive " + drive, kDriveUnusable};
  case cdtext::CdTextRead::NoDisc:
    return {"no audio disc in drive " + drive, kDriveUnusable};
  case cdtext::CdTextRead::Read: // not a failure; said as a disc without CD-Text
  case cdtext::CdTextRead::Refused:
    return {"no CD-Text on the disc in drive " + drive, kNothingFound};
  case cdtext::CdTextRead::Failed:
    break;
  }
  const std::string cannot = "cannot read the CD-Text of drive " + drive + " ";
  switch (read.error) {
  case ERROR_ACCESS_DENIED:
    return {AccessDenied(drive), kDriveUnusable};
  case ERROR_NOT_SUPPORTED:
    return {NotACdromDrive(drive), kDriveUnusable};
  case ERROR_CRC:
    return {cannot + "the disc could not be read", kNothingFound};
  case ERROR_BUSY:
    return {cannot + "the drive is busy", kNothingFound};
  case ERROR_TOO_MANY_OPEN_FILES:
    return {cannot + "too many open files", kNothingFound};
  case ERROR_NOT_ENOUGH_MEMORY:
    return {cannot + "out of memory", kNothingFound};
  default: // ERROR_IO_DEVICE, ERROR_GEN_FAILURE and whatever else the system says
    return {cannot + "the drive failed", kNothingFound};
  }
}
