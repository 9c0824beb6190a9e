//===- platform/system/system_message_win32.cpp - The system's error text -===//
//
// FormatMessageA in the ANSI code page, the buffer the system allocates
// freed on every path.
//
//===----------------------------------------------------------------------===//
#include "platform/system/last_error.h"

namespace brisko::platform {

std::string SystemMessage(DWORD code) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string out = length > 0 && text != nullptr ? std::string{text, length} : "error " + std::to_string(code);
  if (text != nullptr) ::LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  return out;
}

} // namespace brisko::platform
