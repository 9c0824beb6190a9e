//===- platform/system/environment_variable_win32.cpp - The environment in UTF-8 -===//
#include "platform/system/environment_variable.h"

#include <windows.h>

#include "platform/system/wide_text.h"

namespace brisko::platform {

std::optional<std::string> EnvironmentVariable(const char* name) {
  const std::wstring wideName = WideFromUtf8(name);
  ::SetLastError(0);
  DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) {
    if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string{};
  }
  // The value may grow between the two calls (another thread sets it):
  // then the size it needs now is asked again.
  for (;;) {
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    if (length < size) {
      value.resize(length);
      return Utf8FromWide(value);
    }
    size = length;
  }
}

} // namespace brisko::platform
