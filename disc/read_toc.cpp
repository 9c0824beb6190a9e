//===- disc/read_toc.cpp - Reading a disc's table of contents -------------===//
//
// Reads the table of contents through the cdaudio device: open, MSF time
// format, the number of tracks, each track's start, the last track's
// length. Every command's result goes to m_lastError (the close's excepted),
// and once the open has succeeded the device is closed on every path.
// ReadDisc sends the same commands and, beside each track's position, asks
// the track's type.
//
//===----------------------------------------------------------------------===//
#include <cstddef>

#include "cddb/cddb_client.h"
#include "disc/disc.h"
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

CMsfPosition PositionFromPackedMsf(DWORD_PTR msf) {
  CMsfPosition position;
  position.minutes = MCI_MSF_MINUTE(msf);
  position.seconds = MCI_MSF_SECOND(msf);
  position.frames = MCI_MSF_FRAME(msf);
  return position;
}

MCIERROR TrackStatus(MCIDEVICEID device, DWORD item, DWORD track, DWORD_PTR& value) {
  MCI_STATUS_PARMS status;
  status.dwItem = item;
  status.dwTrack = track;
  const MCIERROR error =
      mciSendCommand(device, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK, reinterpret_cast<DWORD_PTR>(&status));
  value = status.dwReturn;
  return error;
}

// The read both ReadToc and ReadDisc make; `types` (nullptr: not asked)
// gets each track's type.
BOOL ReadTocOf(Toc& toc, std::vector<TrackType>* types, const char* drive, std::int32_t& lastError) {
  toc.clear();
  if (types != nullptr) types->clear();

  MCI_OPEN_PARMS open;
  open.lpstrDeviceType = "cdaudio";
  open.lpstrElementName = drive;
  DWORD openFlags = MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE;
  if (drive != nullptr) openFlags |= MCI_OPEN_ELEMENT;
  lastError = static_cast<std::int32_t>(
      mciSendCommand(0, MCI_OPEN, openFlags, reinterpret_cast<DWORD_PTR>(&open)));
  if (lastError != 0) return FALSE;
  CMciDeviceCloser closer{open.wDeviceID};

  MCI_SET_PARMS set;
  set.dwTimeFormat = MCI_FORMAT_MSF;
  lastError = static_cast<std::int32_t>(
      mciSendCommand(open.wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)));
  if (lastError != 0) return FALSE;

  MCI_STATUS_PARMS status;
  status.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
  lastError = static_cast<std::int32_t>(
      mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)));
  if (lastError != 0) return FALSE;
  const DWORD count = static_cast<DWORD>(status.dwReturn);
  // A disc without tracks has no first track to measure from: a failed read
  // (lastError stays 0, as no command failed).
  if (count == 0) return FALSE;

  const auto fail = [&] {
    toc.clear();
    if (types != nullptr) types->clear();
    return FALSE;
  };
  toc.resize(static_cast<std::size_t>(count) + 1);
  for (DWORD track = 1; track <= count; ++track) {
    DWORD_PTR position = 0;
    lastError = static_cast<std::int32_t>(TrackStatus(open.wDeviceID, MCI_STATUS_POSITION, track, position));
    if (lastError != 0) return fail();
    toc[track - 1] = PositionFromPackedMsf(position);
    if (types != nullptr) {
      DWORD_PTR type = 0;
      lastError = static_cast<std::int32_t>(TrackStatus(open.wDeviceID, MCI_CDA_STATUS_TYPE_TRACK, track, type));
      if (lastError != 0) return fail();
      types->push_back(type == MCI_CDA_TRACK_AUDIO ? TrackType::Audio : TrackType::Data);
    }
  }

  DWORD_PTR length = 0;
  lastError = static_cast<std::int32_t>(TrackStatus(open.wDeviceID, MCI_STATUS_LENGTH, count, length));
  if (lastError != 0) return fail();

  // The lead-out lies one frame after the last track's start plus its
  // reported length.
  toc[count] = PositionFromFrames(FramesOf(toc[count - 1]) + FramesOf(PositionFromPackedMsf(length)) + 1);
  return TRUE;
}

} // namespace

// `drive` nullptr opens the default cdaudio device; any string, the empty
// one included, is passed to the device as the element name.
BOOL CCddbClient::ReadToc(Toc& toc, const char* drive) { return ReadTocOf(toc, nullptr, drive, m_lastError); }

bool ReadDisc(const char* drive, CDisc& disc, std::int32_t& lastError) {
  disc = CDisc{};
  lastError = 0;
  if (drive == nullptr) return false;
  if (!ReadTocOf(disc.toc, &disc.trackTypes, drive, lastError)) return false;
  disc.lastTrack = static_cast<int>(disc.toc.size() - 1);
  ReadDiscCodes(drive, disc);
  return true;
}

bool ReadDisc(const char* drive, CDisc& disc) {
  // A disc that cannot be read is none, whatever the reason.
  std::int32_t lastError = 0;
  return ReadDisc(drive, disc, lastError);
}
