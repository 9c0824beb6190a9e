//===- platform/system/system_message_win32.cpp - The system's error text -===//
//
// FormatMessageW, in UTF-8 as every text of the program: a Japanese
// system's message shows whole in the window and on the console. The
// buffer the system allocates is freed on every path.
//
//===----------------------------------------------------------------------===//
#include "platform/system/last_error.h"

#include "platform/system/wide_text.h"

namespace brisko::platform {

std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = length > 0 && text != nullptr ? Utf8FromWide(std::wstring_view{text, length})
                                                  : "error " + std::to_string(code);
  if (text != nullptr) ::LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  return out;
}

} // namespace brisko::platform
