//===- platform/mci/cdrom_handle_win32.cpp - CD-Text from a real drive ----===//
//
// The system's own request: the drive opened as "\\\\.\\E:" and asked with
// IOCTL_CDROM_READ_TOC_EX, format CD-Text, into a buffer of the largest
// size the answer can have; the Q channel's codes with
// IOCTL_CDROM_READ_Q_CHANNEL. The handle is closed with the object.
//
//===----------------------------------------------------------------------===//
#include <algorithm>
#include <utility>

#include "platform/mci/cdrom_handle_p.h"

namespace brisko::platform {
namespace {

// The system's CloseHandle, not the program's (ntddcdrm.h).
struct HandleCloser {
  void operator()(HANDLE handle) const { (::CloseHandle)(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

class WindowsCdTextHandle final : public CdromHandle {
public:
  explicit WindowsCdTextHandle(OwnedHandle handle) : m_handle{std::move(handle)} {}
  WindowsCdTextHandle(const WindowsCdTextHandle&) = delete;
  WindowsCdTextHandle& operator=(const WindowsCdTextHandle&) = delete;

  DWORD ReadCdText(std::vector<BYTE>& answer) override {
    CDROM_READ_TOC_EX request{};
    request.Format = CDROM_READ_TOC_EX_FORMAT_CDTEXT;
    answer.assign(kMaxTocAnswerBytes, 0);
    DWORD got = 0;
    if (!(::DeviceIoControl)(m_handle.get(), IOCTL_CDROM_READ_TOC_EX, &request, sizeof request, answer.data(),
                           static_cast<DWORD>(answer.size()), &got, nullptr)) {
      const DWORD error = ::GetLastError();
      answer.clear();
      return error != 0 ? error : ERROR_GEN_FAILURE;
    }
    answer.resize(got);
    return 0;
  }

  DWORD ReadQChannel(UCHAR format, UCHAR track, std::vector<BYTE>& answer) override {
    CDROM_SUB_Q_DATA_FORMAT request{};
    request.Format = format;
    request.Track = track;
    SUB_Q_CHANNEL_DATA data{};
    DWORD got = 0;
    answer.clear();
    if (!(::DeviceIoControl)(m_handle.get(), IOCTL_CDROM_READ_Q_CHANNEL, &request, sizeof request, &data,
                             sizeof data, &got, nullptr)) {
      const DWORD error = ::GetLastError();
      return error != 0 ? error : ERROR_GEN_FAILURE;
    }
    const auto* bytes = reinterpret_cast<const BYTE*>(&data);
    answer.assign(bytes, bytes + std::min<std::size_t>(got, sizeof data));
    return 0;
  }

private:
  OwnedHandle m_handle;
};

} // namespace

std::unique_ptr<CdromHandle> OpenCdromDeviceHandle(const std::string& path, DWORD& error) {
  const std::string root = RootOfDrivePath(path);
  if (root.empty()) {
    error = ERROR_INVALID_NAME;
    return nullptr;
  }
  const std::string device = "\\\\.\\" + root;
  const HANDLE opened = (::CreateFileA)(device.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    error = ::GetLastError();
    if (error == 0) error = ERROR_GEN_FAILURE;
    return nullptr;
  }
  // Owned before anything can throw: a failed allocation below closes it.
  OwnedHandle handle{opened};
  error = 0;
  return std::make_unique<WindowsCdTextHandle>(std::move(handle));
}

} // namespace brisko::platform
