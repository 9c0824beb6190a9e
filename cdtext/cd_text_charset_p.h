//===- cdtext/cd_text_charset_p.h - A block's strings to UTF-8 ---*- C++ -*-===//
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace brisko::cdtext {

// Whether `byte` starts a two-byte character in MS-JIS.
constexpr bool IsMsJisLeadByte(std::uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Whether strings of `characterCode` can be converted.
bool IsDecodedCharacterCode(std::uint8_t characterCode);

// Converts to UTF-8 the string `bytes` of a block whose character code is
// `characterCode`. A byte that is no character of the code becomes U+FFFD.
// Empty when the code is not decoded, or when the system's converter for
// MS-JIS is missing.
std::optional<std::string> Utf8FromCdText(std::uint8_t characterCode, const std::string& bytes);

// The system's side: MS-JIS, read as CP932, to UTF-8, a byte that starts
// no character as U+FFFD; empty when the system has no converter for it.
std::optional<std::string> Utf8FromMsJis(const std::string& bytes);

// U+FFFD in UTF-8.
inline constexpr char kReplacement[] = "\xEF\xBF\xBD";

} // namespace brisko::cdtext
