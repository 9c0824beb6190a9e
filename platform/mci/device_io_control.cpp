//===- platform/mci/device_io_control.cpp - CreateFileA, DeviceIoControl --===//
//
// The request layer of ntddcdrm.h: checks each call's arguments, keeps the
// table of open drive handles and copies the backends' answers out. Nothing
// here touches the host; the backends do.
//
//===----------------------------------------------------------------------===//
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/mci/cdrom_handle_p.h"
#include "platform/mci/drive_map.h"
#include "platform/mci/ntddcdrm.h"
#include "platform/system/last_error.h"

namespace brisko::platform {
namespace {

// Open handles by number. Numbers start at 1 and are not reused while the
// process runs, so a stale handle fails; they sit far from the small
// values a stray integer would have.
constexpr std::uintptr_t kFirstHandle = 0x4D430001;

std::mutex g_mutex;
std::map<std::uintptr_t, std::shared_ptr<CdromHandle>> g_handles;
std::uintptr_t g_nextHandle = kFirstHandle;

// The drive letter of "\\\\.\\X:" (either case), or 0.
char DriveLetterOfDevicePath(LPCSTR path) {
  if (path == nullptr || std::strncmp(path, "\\\\.\\", 4) != 0) return 0;
  return DriveLetterFromRoot(path + 4) != 0 && path[6] == '\0' ? DriveLetterFromRoot(path + 4) : 0;
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

BOOL FailCall(DWORD error) {
  SetLastError(error);
  return FALSE;
}

HANDLE Open(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* security,
            DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  if (desiredAccess != GENERIC_READ) return Fail(ERROR_ACCESS_DENIED);
  if ((shareMode & ~(FILE_SHARE_READ | FILE_SHARE_WRITE)) != 0 || security != nullptr ||
      creationDisposition != OPEN_EXISTING || flagsAndAttributes != 0 || templateFile != nullptr)
    return Fail(ERROR_INVALID_PARAMETER);
  const char letter = DriveLetterOfDevicePath(fileName);
  if (letter == 0) return Fail(ERROR_FILE_NOT_FOUND);
  const DriveMap map = CurrentDriveMap();
  const DriveMapEntry* drive = map.Find(letter);
  if (drive == nullptr) return Fail(ERROR_FILE_NOT_FOUND);

  DWORD error = 0;
  std::unique_ptr<CdromHandle> opened = OpenCdromHandle(*drive, error);
  if (opened == nullptr) return Fail(error != 0 ? error : ERROR_GEN_FAILURE);

  std::lock_guard lock{g_mutex};
  const std::uintptr_t number = g_nextHandle++;
  g_handles[number] = std::move(opened);
  return reinterpret_cast<HANDLE>(number);
}

std::shared_ptr<CdromHandle> Find(HANDLE device) {
  std::lock_guard lock{g_mutex};
  const auto found = g_handles.find(reinterpret_cast<std::uintptr_t>(device));
  return found != g_handles.end() ? found->second : nullptr;
}

// Copies `answer` into the caller's buffer; a buffer too small for it is
// filled and fails with ERROR_MORE_DATA.
BOOL CopyAnswer(const std::vector<BYTE>& answer, LPVOID outBuffer, DWORD outSize, LPDWORD bytesReturned) {
  const std::size_t copied = std::min<std::size_t>(answer.size(), outSize);
  // An empty answer (an empty `.cdt` file) has no bytes to copy, nor an
  // address to copy them from.
  if (copied > 0) std::memcpy(outBuffer, answer.data(), copied);
  *bytesReturned = static_cast<DWORD>(copied);
  if (copied < answer.size()) return FailCall(ERROR_MORE_DATA);
  return TRUE;
}

BOOL ReadCdText(CdromHandle& handle, LPVOID inBuffer, DWORD inSize, LPVOID outBuffer, DWORD outSize,
                LPDWORD bytesReturned) {
  if (inBuffer == nullptr || inSize < sizeof(CDROM_READ_TOC_EX)) return FailCall(ERROR_INVALID_PARAMETER);
  CDROM_READ_TOC_EX request;
  std::memcpy(&request, inBuffer, sizeof request);
  if (request.Format != CDROM_READ_TOC_EX_FORMAT_CDTEXT || request.Msf != 0 || request.SessionTrack != 0)
    return FailCall(ERROR_INVALID_PARAMETER);
  if (outBuffer == nullptr || outSize < 4) return FailCall(ERROR_INVALID_PARAMETER);

  std::vector<BYTE> answer;
  if (const DWORD error = handle.ReadCdText(answer)) return FailCall(error);
  return CopyAnswer(answer, outBuffer, outSize, bytesReturned);
}

BOOL ReadQChannel(CdromHandle& handle, LPVOID inBuffer, DWORD inSize, LPVOID outBuffer, DWORD outSize,
                  LPDWORD bytesReturned) {
  if (inBuffer == nullptr || inSize < sizeof(CDROM_SUB_Q_DATA_FORMAT)) return FailCall(ERROR_INVALID_PARAMETER);
  CDROM_SUB_Q_DATA_FORMAT request;
  std::memcpy(&request, inBuffer, sizeof request);
  const bool catalog = request.Format == IOCTL_CDROM_MEDIA_CATALOG && request.Track == 0;
  const bool isrc = request.Format == IOCTL_CDROM_TRACK_ISRC && request.Track >= 1 && request.Track <= 99;
  if (!catalog && !isrc) return FailCall(ERROR_INVALID_PARAMETER);
  if (outBuffer == nullptr || outSize < sizeof(SUB_Q_HEADER)) return FailCall(ERROR_INVALID_PARAMETER);

  std::vector<BYTE> answer;
  if (const DWORD error = handle.ReadQChannel(request.Format, request.Track, answer)) return FailCall(error);
  return CopyAnswer(answer, outBuffer, outSize, bytesReturned);
}

BOOL Control(HANDLE device, DWORD code, LPVOID inBuffer, DWORD inSize, LPVOID outBuffer, DWORD outSize,
             LPDWORD bytesReturned, OVERLAPPED* overlapped) {
  // Held for the call, so that a CloseHandle from another thread cannot
  // pull the drive away under a command in flight.
  const std::shared_ptr<CdromHandle> handle = Find(device);
  if (handle == nullptr) return FailCall(ERROR_INVALID_HANDLE);
  if (code != IOCTL_CDROM_READ_TOC_EX && code != IOCTL_CDROM_READ_Q_CHANNEL)
    return FailCall(ERROR_INVALID_FUNCTION);
  if (overlapped != nullptr || bytesReturned == nullptr) return FailCall(ERROR_INVALID_PARAMETER);
  *bytesReturned = 0;
  if (code == IOCTL_CDROM_READ_TOC_EX)
    return ReadCdText(*handle, inBuffer, inSize, outBuffer, outSize, bytesReturned);
  return ReadQChannel(*handle, inBuffer, inSize, outBuffer, outSize, bytesReturned);
}

BOOL Close(HANDLE object) {
  std::shared_ptr<CdromHandle> closing;
  {
    std::lock_guard lock{g_mutex};
    const auto found = g_handles.find(reinterpret_cast<std::uintptr_t>(object));
    if (found == g_handles.end()) {
#ifdef _WIN32
      // Not a drive's: one of the system's, which the system closes.
      return (::CloseHandle)(object);
#else
      return FailCall(ERROR_INVALID_HANDLE);
#endif
    }
    closing = std::move(found->second);
    g_handles.erase(found);
  }
  return TRUE; // `closing` releases the drive here, unless a call still holds it
}

} // namespace

std::vector<BYTE> QChannelAnswer(UCHAR format, UCHAR track, const std::string& code) {
  // Header (audio status 0x15: no current status), format code, then for
  // format 2 three reserved bytes, for format 3 ADR/control, track and one
  // reserved; the valid bit; the code's characters; zeros to 24 bytes.
  std::vector<BYTE> answer(24, 0);
  answer[1] = 0x15;
  answer[3] = 20; // the bytes after the header
  answer[4] = format;
  if (format == IOCTL_CDROM_TRACK_ISRC) answer[6] = track;
  if (code.empty()) return answer;
  answer[8] = 0x80;
  for (std::size_t i = 0; i < code.size() && 9 + i < answer.size(); ++i)
    answer[9 + i] = static_cast<BYTE>(code[i]);
  return answer;
}

std::size_t OpenCdromHandleCount() {
  std::lock_guard lock{g_mutex};
  return g_handles.size();
}

} // namespace brisko::platform

#ifdef _WIN32
// The definitions of what ntddcdrm.h's macros name.
#undef CreateFileA
#undef DeviceIoControl
#undef CloseHandle
namespace brisko {
#endif

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  try {
    return brisko::platform::Open(fileName, desiredAccess, shareMode, securityAttributes, creationDisposition,
                                  flagsAndAttributes, templateFile);
  } catch (const std::bad_alloc&) {
    return brisko::platform::Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                     DWORD outBufferSize, LPDWORD bytesReturned, OVERLAPPED* overlapped) {
  try {
    return brisko::platform::Control(device, ioControlCode, inBuffer, inBufferSize, outBuffer, outBufferSize,
                                     bytesReturned, overlapped);
  } catch (const std::bad_alloc&) {
    return brisko::platform::FailCall(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL CloseHandle(HANDLE object) { return brisko::platform::Close(object); }

#ifdef _WIN32
} // namespace brisko
#endif
