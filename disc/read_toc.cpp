//===- disc/read_toc.cpp - Reading a disc's table of contents -------------===//
//
// Reads the table of contents through the cdaudio device: open, MSF time
// format, the number of tracks, each track's start, the last track's
// length. Every command's result goes to m_lastError (the close's excepted),
// and once the open has succeeded the device is closed on every path.
//
//===----------------------------------------------------------------------===//
#include <cstddef>

#include "cddb/cddb_client.h"
#include "platform/mci/mmsystem.h"

namespace {

// Closes the cdaudio device when the read ends, however it ends.
class CMciDeviceCloser {
public:
  explicit CMciDeviceCloser(MCIDEVICEID device) : m_device{device} {}
  ~CMciDeviceCloser() { mciSendCommand(m_device, MCI_CLOSE, 0, 0); } // result ignored
  CMciDeviceCloser(const CMciDeviceCloser&) = delete;
  CMciDeviceCloser& operator=(const CMciDeviceCloser&) = delete;

private:
  MCIDEVICEID m_device;
};

DWORD FramesOf(const CMsfPosition& position) {
  return (static_cast<DWORD>(position.minutes) * 60 + static_cast<DWORD>(position.seconds)) * 75 +
         static_cast<DWORD>(position.frames);
}

CMsfPosition PositionFromPackedMsf(DWORD_PTR msf) {
  CMsfPosition position;
  position.minutes = MCI_MSF_MINUTE(msf);
  position.seconds = MCI_MSF_SECOND(msf);
  position.frames = MCI_MSF_FRAME(msf);
  return position;
}

} // namespace

// `drive` nullptr opens the default cdaudio device; any string, the empty
// one included, is passed to the device as the element name.
BOOL CCddbClient::ReadToc(Toc& toc, const char* drive) {
  toc.clear();

  MCI_OPEN_PARMS open;
  open.lpstrDeviceType = "cdaudio";
  open.lpstrElementName = drive;
  DWORD openFlags = MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE;
  if (drive != nullptr) openFlags |= MCI_OPEN_ELEMENT;
  m_lastError = static_cast<std::int32_t>(
      mciSendCommand(0, MCI_OPEN, openFlags, reinterpret_cast<DWORD_PTR>(&open)));
  if (m_lastError != 0) return FALSE;
  CMciDeviceCloser closer{open.wDeviceID};

  MCI_SET_PARMS set;
  set.dwTimeFormat = MCI_FORMAT_MSF;
  m_lastError = static_cast<std::int32_t>(
      mciSendCommand(open.wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)));
  if (m_lastError != 0) return FALSE;

  MCI_STATUS_PARMS status;
  status.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
  m_lastError = static_cast<std::int32_t>(
      mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)));
  if (m_lastError != 0) return FALSE;
  const DWORD count = static_cast<DWORD>(status.dwReturn);
  // A disc without tracks has no first track to measure from: a failed read
  // (m_lastError stays 0, as no command failed).
  if (count == 0) return FALSE;

  toc.resize(static_cast<std::size_t>(count) + 1);
  for (DWORD track = 1; track <= count; ++track) {
    MCI_STATUS_PARMS position;
    position.dwItem = MCI_STATUS_POSITION;
    position.dwTrack = track;
    m_lastError = static_cast<std::int32_t>(mciSendCommand(
        open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK, reinterpret_cast<DWORD_PTR>(&position)));
    if (m_lastError != 0) {
      toc.clear();
      return FALSE;
    }
    toc[track - 1] = PositionFromPackedMsf(position.dwReturn);
  }

  MCI_STATUS_PARMS length;
  length.dwItem = MCI_STATUS_LENGTH;
  length.dwTrack = count;
  m_lastError = static_cast<std::int32_t>(mciSendCommand(
      open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK, reinterpret_cast<DWORD_PTR>(&length)));
  if (m_lastError != 0) {
    toc.clear();
    return FALSE;
  }

  // The lead-out lies one frame after the last track's start plus its
  // reported length.
  const DWORD total = FramesOf(toc[count - 1]) + FramesOf(PositionFromPackedMsf(length.dwReturn)) + 1;
  CMsfPosition& leadOut = toc[count];
  leadOut.minutes = static_cast<std::int32_t>(total / 4500);
  leadOut.seconds = static_cast<std::int32_t>((total / 75) % 60);
  leadOut.frames = static_cast<std::int32_t>(total % 75);
  return TRUE;
}
