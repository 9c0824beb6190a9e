//===- platform/system/wide_text_win32.cpp - UTF-8 and UTF-16 on Windows -===//
#include "platform/system/wide_text.h"

#include <windows.h>

#include <climits>

namespace brisko::platform {

namespace {

constexpr UINT kGb18030 = 54936;

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A character beyond the BMP as one "?" for a code page that holds none:
// the system would give one for each half of its surrogate pair.
std::wstring OneUnitEach(std::wstring_view wide) {
  std::wstring out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const bool pair = IsHighSurrogate(wide[i]) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1]);
    out += pair ? L'?' : wide[i];
    if (pair) ++i;
  }
  return out;
}

} // namespace

std::wstring WideFromCodePage(std::string_view bytes, UINT codePage) {
  if (bytes.empty() || bytes.size() > INT_MAX) return {};
  const int size = static_cast<int>(bytes.size());
  // No MB_ERR_INVALID_CHARS: a bad sequence is a replacement, not the whole text lost.
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

std::wstring WideFromUtf8(std::string_view utf8) { return WideFromCodePage(utf8, CP_UTF8); }

std::string CodePageBytesFromWide(std::wstring_view wide, UINT codePage) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const bool unicode = codePage == CP_UTF8 || codePage == kGb18030;
  const std::wstring units = unicode ? std::wstring(wide) : OneUnitEach(wide);
  // UTF-8 holds every character and takes no flags but WC_ERR_INVALID_CHARS.
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = static_cast<int>(units.size());
  const int length = WideCharToMultiByte(codePage, flags, units.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, units.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::string Utf8FromWide(std::wstring_view wide) { return CodePageBytesFromWide(wide, CP_UTF8); }

} // namespace brisko::platform
