//===- platform/mci/disc_watch_look_win32.cpp - A look at a Windows drive's disc ===//
//
// The watch's look at a real drive asks the storage driver, not MCI: an
// MCI open and "status media present wait" on a drive without a disc, or
// with one spinning up, keeps the caller waiting (and opens the device for
// every look). The drive is opened for its attributes only, which needs no
// disc and no read access, and asked IOCTL_STORAGE_CHECK_VERIFY2: at once
// it answers whether a disc is in (ERROR_NOT_READY when none) and the
// driver's count of media changes, which tells one disc from the next.
// Neither opens the tray nor locks it, and the handle is closed after the look.
//
//===----------------------------------------------------------------------===//
#include <windows.h>

#include <winioctl.h>

#include <memory>
#include <string>

#include "platform/mci/cdaudio_device_p.h"
#include "platform/mci/drive_map.h"

namespace brisko::platform {
namespace {

// The system's CloseHandle, not the program's (ntddcdrm.h).
struct HandleCloser {
  void operator()(HANDLE handle) const { (::CloseHandle)(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

} // namespace

MediaLook LookAtCdromMedia(const std::string& path) {
  MediaLook look;
  const std::string root = RootOfDrivePath(path);
  if (root.empty()) {
    look.state = "no drive";
    return look;
  }
  const std::wstring device = L"\\\\.\\" + std::wstring(root.begin(), root.end());
  const HANDLE opened = (::CreateFileW)(device.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    look.state = "open " + std::to_string(::GetLastError());
    return look;
  }
  const OwnedHandle handle{opened};
  ULONG changes = 0;
  DWORD got = 0;
  const BOOL ok = (::DeviceIoControl)(handle.get(), IOCTL_STORAGE_CHECK_VERIFY2, nullptr, 0, &changes,
                                      sizeof changes, &got, nullptr);
  const DWORD error = ok ? 0 : ::GetLastError();
  look.state = "media " + std::to_string(error);
  if (ok && got >= sizeof changes) look.state += " " + std::to_string(changes);
  return look;
}

} // namespace brisko::platform
