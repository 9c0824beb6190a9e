//===- platform/afx/ansi_text_win32.cpp - Code page conversion on Windows -===//
//
// The system's own conversions. A byte that does not decode becomes what
// Windows makes of it. A character the code page lacks becomes '?', never a
// look-alike: Windows' "best fit" would turn a full-width solidus into '/'
// and a full-width colon into ':' in a text that may end up in a file name.
//
//===----------------------------------------------------------------------===//
#include "platform/afx/ansi_text.h"

#include <climits>

#include "platform/system/code_page.h"

namespace {

std::wstring WideFrom(std::string_view text, UINT codePage) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string BytesFrom(const std::wstring& wide, UINT codePage) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  // UTF-8 holds every character, and takes no flags but WC_ERR_INVALID_CHARS.
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

} // namespace

std::string Utf8FromAnsi(std::string_view ansi, UINT codePage) {
  return BytesFrom(WideFrom(ansi, codePage), CP_UTF8);
}

std::string AnsiFromUtf8(std::string_view utf8, UINT codePage) {
  return BytesFrom(WideFrom(utf8, CP_UTF8), codePage);
}

// GetACP as the program sees it: the system's, or the one a test forces.
std::string Utf8FromAnsi(std::string_view ansi) { return Utf8FromAnsi(ansi, GetACP()); }

std::string AnsiFromUtf8(std::string_view utf8) { return AnsiFromUtf8(utf8, GetACP()); }

std::string AnsiText(std::u8string_view utf8) {
  return AnsiFromUtf8(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}
