//===- lookup/drive_access.cpp - Whether the user may open a drive -----------===//
#include "lookup/drive_access.h"

#include "platform/mci/mmsystem.h"

// Tries a shareable open of the drive and judges by its error code alone; a null drive gives false
// before any command is sent.
bool DriveRefusesAccess(const char* drive) {
  if (drive == nullptr) return false;
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "cdaudio";
  open.lpstrElementName = drive;
  const MCIERROR error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE | MCI_OPEN_ELEMENT,
                                        reinterpret_cast<DWORD_PTR>(&open));
  // A failed open leaves no device to close.
  if (error == 0) mciSendCommand(open.wDeviceID, MCI_CLOSE, 0, 0); // result ignored
  return error == MCIERR_ACCESS_DENIED;
}
