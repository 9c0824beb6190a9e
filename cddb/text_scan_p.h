//===- cddb/text_scan_p.h - Scanning helpers of the parsers ------*- C++ -*-===//
//
// Small scanning pieces shared by the response text helpers and the three
// response parsers: white space, the substring search, the
// number conversions the responses need, and a line cutter that walks a
// response in one pass. Private to cddb/.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

#include "platform/system/windows_types.h"

namespace brisko::cddb {

// The white space of the C locale's isspace, without depending on the locale.
inline bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first occurrence of `searched` in the NUL-terminated UTF-8 `text`, or
// nullptr: strstr, since no byte of a UTF-8 character beyond ASCII is ASCII.
// An empty `searched` matches at `text`.
const char* FindText(const char* text, const char* searched);
inline bool ContainsText(const char* text, const char* searched) {
  return FindText(text, searched) != nullptr;
}

// atoi as the responses need it: leading white space, an optional sign, then
// decimal digits up to the first other byte; no digits give 0. Values beyond
// the 32-bit range are clamped to it, as the conversion does on a platform
// with 32-bit longs, instead of overflowing.
std::int32_t AtoiClamped(const char* text);

// sscanf(text, "%x", &value): leading white space, an optional sign, an
// optional 0x or 0X, then hexadecimal digits of either case. Writes `value`
// and returns true when a digit was converted; leaves it alone otherwise.
// Values beyond 32 bits are clamped to 0xffffffff before the sign is applied,
// as the conversion does with 32-bit longs.
bool ScanHex(const char* text, std::uint32_t& value);

// Cuts a writable text into lines exactly as repeated CutLine calls would
// (a CR LF anywhere ahead wins over an earlier bare LF), but remembers when no
// CR LF is left ahead, so walking a text whose lines end in bare LFs stays
// linear instead of searching the rest of the text for CR LF at every line.
class CLineCutter {
public:
  explicit CLineCutter(char* position) : m_position{position} {}

  // Takes the next line: returns its start and cuts it in place, or returns
  // nullptr when the text has ended (no line left to take).
  char* Take();

  // The position of the next line to take, nullptr once the text has ended.
  char* Position() const { return m_position; }

private:
  char* m_position;
  bool m_noCrLfAhead = false;
};

} // namespace brisko::cddb
