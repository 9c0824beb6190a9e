//===- lookup/shown_text.cpp - Text from outside as the user sees it ---------===//
#include "lookup/shown_text.h"

#include <cstdint>

#include "cddb/entry_encoding.h"

namespace {

bool IsUnsafeCodePoint(std::uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

std::string ShownUtf8(std::string_view text, std::size_t maxCharacters) {
  std::string shown;
  shown.reserve(text.size());
  std::size_t characters = 0;
  // The limit counts code points after replacement, not bytes: "é", CR LF, "b" with a limit of 2
  // gives "é" and one space, because the CR is skipped and the LF becomes the space.
  for (std::size_t i = 0; i < text.size() && characters < maxCharacters; ++characters) {
    // A CR LF is one line break: one space.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    std::size_t length = 0;
    const std::uint32_t c = Utf8CodePointAt(text, i, length);
    if (IsUnsafeCodePoint(c)) shown += ' ';
    else shown.append(text.substr(i, length));
    i += length;
  }
  return shown;
}

} // namespace

std::string ShownText(std::string_view text, std::size_t maxCharacters) {
  // One invalid byte sends the whole text through Windows-1252, so its valid multi-byte sequences
  // then show as several characters each. The limit applies to the decoded text.
  if (IsValidUtf8(text)) return ShownUtf8(text, maxCharacters);
  return ShownUtf8(DecodeEntryText(text, EntryEncoding::Windows1252), maxCharacters);
}
