//===- cddb/entry_encoding_win32.cpp - The converters of Windows ----------===//
//
// MultiByteToWideChar with MB_ERR_INVALID_CHARS for the strict reading
// (code pages 932, 20932 for EUC-JP, 1252), without it for the lenient one;
// WideCharToMultiByte with WC_NO_BEST_FIT_CHARS and the default-character
// flag for the way back. Windows has no charset detector a program can
// call without COM, so its confidence is never consulted here: of two clean
// Japanese readings, kana, then fewer half-width katakana, then Shift_JIS
// decide.
//
//===----------------------------------------------------------------------===//
#include <windows.h>

#include "cddb/entry_encoding_p.h"

namespace brisko::cddb {
namespace {

UINT CodePageOf(EntryEncoding encoding) {
  switch (encoding) {
  case EntryEncoding::Utf8: return CP_UTF8;
  case EntryEncoding::ShiftJis: return 932;
  case EntryEncoding::EucJp: return 20932;
  case EntryEncoding::Windows1252: return 1252;
  }
  return CP_UTF8;
}

std::optional<std::wstring> ToWide(std::string_view bytes, EntryEncoding encoding, DWORD flags) {
  if (bytes.empty()) return std::wstring{};
  const UINT codePage = CodePageOf(encoding);
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length) != length)
    return std::nullopt;
  return wide;
}

std::optional<std::string> FromWide(const std::wstring& wide, UINT codePage) {
  if (wide.empty()) return std::string{};
  const int size = static_cast<int>(wide.size());
  // Code page 20932 (like UTF-8) takes neither flag.
  const bool flagged = codePage == 932 || codePage == 1252;
  const DWORD flags = flagged ? WC_NO_BEST_FIT_CHARS : 0;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultOut = flagged ? &usedDefault : nullptr;
  const int length =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, usedDefaultOut);
  if (length <= 0 || usedDefault) return std::nullopt;
  std::string out(static_cast<std::size_t>(length), '\0');
  if (WideCharToMultiByte(codePage, flags, wide.data(), size, out.data(), length, nullptr,
                          usedDefaultOut) != length ||
      usedDefault)
    return std::nullopt;
  return out;
}

} // namespace

std::optional<std::string> DecodeStrictly(std::string_view bytes, EntryEncoding encoding) {
  const std::optional<std::wstring> wide = ToWide(bytes, encoding, MB_ERR_INVALID_CHARS);
  if (!wide) return std::nullopt;
  return FromWide(*wide, CP_UTF8);
}

std::string DecodeLeniently(std::string_view bytes, EntryEncoding encoding) {
  const std::optional<std::wstring> wide = ToWide(bytes, encoding, 0);
  if (!wide) return {};
  return FromWide(*wide, CP_UTF8).value_or(std::string{});
}

std::optional<std::string> EncodeStrictly(std::string_view utf8, EntryEncoding encoding) {
  const std::optional<std::wstring> wide = ToWide(utf8, EntryEncoding::Utf8, MB_ERR_INVALID_CHARS);
  if (!wide) return std::nullopt;
  const std::optional<std::string> bytes = FromWide(*wide, CodePageOf(encoding));
  // 20932 has no flag to report a missing character: the text must come
  // back as it went.
  if (bytes && encoding == EntryEncoding::EucJp && DecodeStrictly(*bytes, encoding) != std::string(utf8))
    return std::nullopt;
  return bytes;
}

int DetectorConfidence(std::string_view, EntryEncoding) { return 0; }

} // namespace brisko::cddb
