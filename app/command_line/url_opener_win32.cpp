//===- app/url_opener_win32.cpp - The desktop's browser -------------------===//
#include "app/command_line/url_opener.h"

#include "platform/system/wide_text.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

using brisko::platform::WideFromUtf8;

bool OpenInBrowser(const std::string& target, std::string& error) {
  const std::wstring wide = WideFromUtf8(target);
  // Above 32: it went; at or below, one of ShellExecute's own failure codes.
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return true;
  error = "the browser could not be started (ShellExecute " + std::to_string(result) + ")";
  return false;
}
