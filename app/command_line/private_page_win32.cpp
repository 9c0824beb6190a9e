//===- app/private_page_win32.cpp - A page only the user reads ------------===//
//
// %LOCALAPPDATA% is the user's own: its access list lets no other user in,
// and what is made inside it inherits that list.
//
//===----------------------------------------------------------------------===//
#include "app/command_line/private_page.h"

#include "platform/system/wide_text.h"

#include <windows.h>

#include <cstdlib>

using brisko::platform::WideFromUtf8;

bool WritePrivatePage(const std::string& name, const std::string& text, std::string& path, std::string& error) {
  const wchar_t* localAppData = ::_wgetenv(L"LOCALAPPDATA");
  if (localAppData == nullptr || *localAppData == L'\0') {
    error = "no folder for the page (LOCALAPPDATA is not set)";
    return false;
  }
  const std::wstring folder = std::wstring{localAppData} + L"\\brisko";
  ::CreateDirectoryW(folder.c_str(), nullptr); // there already, or made
  const std::wstring file = folder + L"\\" + WideFromUtf8(name);
  const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = "the page could not be written (error " + std::to_string(::GetLastError()) + ")";
    return false;
  }
  DWORD written = 0;
  const BOOL wrote = ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(handle);
  if (!wrote || written != text.size()) {
    error = "the page could not be written";
    return false;
  }
  path = brisko::platform::Utf8FromWide(file);
  return true;
}
