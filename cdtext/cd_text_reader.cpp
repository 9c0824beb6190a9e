//===- cdtext/cd_text_reader.cpp - A drive's CD-Text, as it answers -------===//
#include "cdtext/cd_text_reader.h"

#include <string>

#include "platform/mci/drive_handle.h"
#include "platform/mci/ntddcdrm.h"
#include "platform/system/last_error.h"
#include "platform/system/messages_locale.h"

namespace brisko::cdtext {
namespace {

// Sends one CD-Text request to the drive and reduces the outcome to a status the caller can act
// on. ReadCdTextFromDrive leaves the raw answer in `data` for DecodeCdText, and Failure sorts the
// Windows error into a status while keeping the code itself. A failed read leaves `data` empty.
CdTextReadResult Failure(DWORD error) {
  CdTextReadResult result;
  result.error = error;
  switch (error) {
  case ERROR_FILE_NOT_FOUND: result.status = CdTextRead::NoDrive; break;
  case ERROR_NOT_READY:
  case ERROR_MEDIA_CHANGED: result.status = CdTextRead::NoDisc; break;
  case ERROR_INVALID_FUNCTION: result.status = CdTextRead::Refused; break;
  default: result.status = CdTextRead::Failed; break;
  }
  return result;
}

} // namespace

CdTextReadResult ReadCdTextFromDrive(const char* drive, std::vector<std::uint8_t>& data) {
  data.clear();
  if (drive == nullptr) return Failure(ERROR_FILE_NOT_FOUND);
  const std::string path = std::string{"\\\\.\\"} + drive;
  CDriveHandle handle{CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr)};
  if (handle.get() == INVALID_HANDLE_VALUE) return Failure(GetLastError());

  CDROM_READ_TOC_EX request{};
  request.Format = CDROM_READ_TOC_EX_FORMAT_CDTEXT;
  // The vector needs its full size before the call, because the drive's answer is written straight
  // into its storage and its size is passed as the capacity.
  data.resize(kMaxCdTextBytes);
  DWORD returned = 0;
  const BOOL done = DeviceIoControl(handle.get(), IOCTL_CDROM_READ_TOC_EX, &request, sizeof request, data.data(),
                                    static_cast<DWORD>(data.size()), &returned, nullptr);
  // More than eight blocks can hold is no CD-Text a disc carries; what fit
  // is decoded all the same.
  if (!done && GetLastError() != ERROR_MORE_DATA) {
    data.clear();
    return Failure(GetLastError());
  }
  // Cuts off the zero-filled rest of the buffer, so the decoder sees only bytes that were
  // returned.
  data.resize(returned);
  return {CdTextRead::Read, 0};
}

CdTextPreference CdTextPreferenceFromEnvironment() {
  return CdTextPreferenceFromLocaleName(platform::MessagesLocaleName());
}

} // namespace brisko::cdtext
