//===- cddb/text_scan.cpp - Scanning helpers of the parsers --------------===//
//
// Server responses are untrusted: every scan here stops at the text's NUL and
// every number conversion saturates instead of overflowing.
//
//===----------------------------------------------------------------------===//
#include "cddb/text_scan_p.h"

#include <cstring>
#include <limits>


namespace brisko::cddb {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

} // namespace

const char* FindText(const char* text, const char* searched) {
  // UTF-8: a match of bytes is a match of characters.
  return std::strstr(text, searched);
}

std::int32_t AtoiClamped(const char* text) {
  const char* p = text;
  while (IsCSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // One past the largest magnitude is enough to know the value is out of range.
  constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > limit) magnitude = limit;
  }
  if (negative) return static_cast<std::int32_t>(-magnitude);
  return magnitude >= limit ? std::numeric_limits<std::int32_t>::max()
                            : static_cast<std::int32_t>(magnitude);
}

bool ScanHex(const char* text, std::uint32_t& value) {
  const char* p = text;
  while (IsCSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // "0x" is a prefix only when a digit follows; otherwise the 0 is the number.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) p += 2;
  if (HexDigit(*p) < 0) return false;

  constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t magnitude = 0;
  for (int digit; (digit = HexDigit(*p)) >= 0; ++p) {
    magnitude = magnitude * 16 + static_cast<unsigned>(digit);
    if (magnitude > limit) magnitude = limit;
  }
  const auto result = static_cast<std::uint32_t>(magnitude);
  value = negative ? 0u - result : result;
  return true;
}

char* CLineCutter::Take() {
  char* line = m_position;
  if (line == nullptr) return nullptr;
  if (!m_noCrLfAhead) {
    char* crlf = std::strstr(line, "\r\n");
    if (crlf != nullptr) {
      *crlf = '\0';
      m_position = crlf + 2;
      return line;
    }
    // Cutting only ever writes behind the returned position, so the text
    // ahead stays as it is: no CR LF now means none for the rest of the walk.
    m_noCrLfAhead = true;
  }
  char* lf = std::strchr(line, '\n');
  if (lf != nullptr) {
    *lf = '\0';
    m_position = lf + 1;
  } else {
    m_position = nullptr;
  }
  return line;
}

} // namespace brisko::cddb
