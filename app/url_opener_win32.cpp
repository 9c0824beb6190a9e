//===- app/url_opener_win32.cpp - The desktop's browser -------------------===//
#include "app/url_opener.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::wstring Wide(const std::string& utf8) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  if (size > 0)
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

} // namespace

bool OpenInBrowser(const std::string& target, std::string& error) {
  const std::wstring wide = Wide(target);
  // Above 32: it went; at or below, one of ShellExecute's own failure codes.
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return true;
  error = "the browser could not be started (ShellExecute " + std::to_string(result) + ")";
  return false;
}
