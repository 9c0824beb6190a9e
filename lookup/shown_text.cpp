//===- lookup/shown_text.cpp - Text from outside as the user sees it ---------===//
//
// The UTF-8 check is the strict one of the Unicode standard (its table
// "Well-Formed UTF-8 Byte Sequences"), as Qt's decoder and
// MultiByteToWideChar with MB_ERR_INVALID_CHARS apply it: no overlong
// forms, no surrogates, nothing past U+10FFFF. It is written out here so
// that the same check runs on Windows, where there is no Qt.
//
//===----------------------------------------------------------------------===//
#include "lookup/shown_text.h"

#include <cstdint>

#include "platform/afx/ansi_text.h"
#include "platform/system/code_page.h"

namespace {

bool IsValidUtf8(std::string_view text) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char first = byte(i);
    if (first < 0x80) {
      ++i;
      continue;
    }
    // The length, and the range of the second byte, which rules out the
    // overlong forms, the surrogates and what lies past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
      length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
      length = 3;
      if (first == 0xE0) low = 0xA0;
      if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
      length = 4;
      if (first == 0xF0) low = 0x90;
      if (first == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    if (byte(i + 1) < low || byte(i + 1) > high) return false;
    for (std::size_t k = 2; k < length; ++k)
      if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return false;
    i += length;
  }
  return true;
}

bool IsUnsafeCodePoint(std::uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsShiftJisTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// Windows-1252 leaves five bytes undefined; Windows maps them to the C1
// controls of the same number.
bool IsWindows1252Control(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
         byte == 0x90 || byte == 0x9D;
}

// `text` with the five bytes Windows-1252 leaves undefined as spaces, as
// Windows would show their C1 controls; decoded as Windows-1252, the rest
// is UTF-8 that the walk over UTF-8 makes safe.
std::string Windows1252Defined(std::string_view text) {
  std::string defined(text);
  for (char& c : defined)
    if (static_cast<unsigned char>(c) >= 0x80 && IsWindows1252Control(static_cast<unsigned char>(c)))
      c = ' ';
  return defined;
}

// The characters of `text` one by one: `step` gives the byte length of
// the character at a position and whether it is shown as it is.
template <typename Step>
std::string Walk(std::string_view text, std::size_t maxCharacters, Step step) {
  std::string shown;
  shown.reserve(text.size());
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size() && characters < maxCharacters; ++characters) {
    // A CR LF is one line break: one space.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    const auto [length, safe] = step(text, i);
    if (safe) shown.append(text.substr(i, length));
    else shown += ' ';
    i += length;
  }
  return shown;
}

struct Character {
  std::size_t length;
  bool safe;
};

// Valid UTF-8: the code point's length from its first byte.
Character Utf8Character(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char first = byte(0);
  if (first < 0x80) return {1, !IsUnsafeCodePoint(first)};
  const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
  std::uint32_t c = first & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (byte(k) & 0x3F);
  return {length, !IsUnsafeCodePoint(c)};
}

Character ShiftJisCharacter(std::string_view text, std::size_t i) {
  const auto first = static_cast<unsigned char>(text[i]);
  if (brisko::platform::IsLeadByteInCodePage(CP_SHIFT_JIS, first)) {
    const bool paired =
        i + 1 < text.size() && IsShiftJisTrailByte(static_cast<unsigned char>(text[i + 1]));
    return {paired ? 2u : 1u, paired};
  }
  return {1, !(first < 0x20 || first == 0x7F || first == 0x80)};
}

Character Windows1252Character(std::string_view text, std::size_t i) {
  return {1, !IsWindows1252Control(static_cast<unsigned char>(text[i]))};
}

} // namespace

std::string ShownText(std::string_view text, std::size_t maxCharacters) {
  switch (GetACP()) {
  case CP_UTF8:
    if (IsValidUtf8(text)) return Walk(text, maxCharacters, Utf8Character);
    return Walk(Utf8FromAnsi(Windows1252Defined(text), CP_WINDOWS_1252), maxCharacters,
                Utf8Character);
  case CP_SHIFT_JIS:
    return Walk(text, maxCharacters, ShiftJisCharacter);
  default:
    return Walk(text, maxCharacters, Windows1252Character);
  }
}
