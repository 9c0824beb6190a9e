//===- cdtext/cd_text_charset.cpp - A block's strings to UTF-8 ------------===//
//
// ISO-8859-1 and ASCII are mapped byte by byte here; MS-JIS goes to the
// system's converter (cd_text_charset_iconv.cpp, cd_text_charset_win32.cpp).
//
//===----------------------------------------------------------------------===//
#include "cdtext/cd_text.h"
#include "cdtext/cd_text_charset_p.h"

namespace brisko::cdtext {
namespace {

// Turns a block's raw bytes into UTF-8, choosing the conversion by character code. ISO-8859-1 and
// ASCII are finished here, MS-JIS is handed to Utf8FromMsJis, and a code outside these three gives
// nullopt. IsDecodedCharacterCode has to accept the same codes as the switch in Utf8FromCdText,
// because ChooseCdTextBlock picks blocks by it.
void AppendUtf8(std::string& out, unsigned codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else {
    // Two bytes reach only to U+07FF, enough for the single-byte values passed in: 0xE9 becomes
    // 0xC3 0xA9.
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

} // namespace

bool IsDecodedCharacterCode(std::uint8_t characterCode) {
  return characterCode == kCharacterIso8859_1 || characterCode == kCharacterAscii ||
         characterCode == kCharacterMsJis;
}

std::optional<std::string> Utf8FromCdText(std::uint8_t characterCode, const std::string& bytes) {
  switch (characterCode) {
  case kCharacterIso8859_1: {
    std::string out;
    for (const char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
  }
  case kCharacterAscii: {
    std::string out;
    for (const char c : bytes) {
      if (static_cast<unsigned char>(c) < 0x80) out.push_back(c);
      else out += kReplacement;
    }
    return out;
  }
  case kCharacterMsJis:
    return Utf8FromMsJis(bytes);
  default:
    return std::nullopt;
  }
}

} // namespace brisko::cdtext
