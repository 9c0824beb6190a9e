//===- cdtext/cd_text_charset_posix.cpp - A block's strings to UTF-8 ------===//
//
// ISO-8859-1 and ASCII are mapped byte by byte; MS-JIS goes through iconv
// as CP932, Microsoft's Shift_JIS, since that is what the discs are written
// in: its 0x5C is the backslash (not the yen sign of JIS X 0201), and it
// has the NEC and IBM extensions (circled digits, roman numerals) that
// plain Shift_JIS lacks. A kanji whose second byte is 0x5C ("表" is
// 0x95 0x5C) is one character to the converter, never a backslash.
//
//===----------------------------------------------------------------------===//
#include <errno.h>
#include <iconv.h>

#include "cdtext/cd_text.h"
#include "cdtext/cd_text_charset_p.h"

namespace brisko::cdtext {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

class Converter {
public:
  Converter(const char* to, const char* from) : m_cd{::iconv_open(to, from)} {}
  ~Converter() {
    if (Valid()) ::iconv_close(m_cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return m_cd; }

private:
  iconv_t m_cd;
};

void AppendUtf8(std::string& out, unsigned codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

std::optional<std::string> Utf8FromMsJis(const std::string& bytes) {
  Converter converter{"UTF-8", "CP932"};
  if (!converter.Valid()) return std::nullopt;
  std::string out;
  std::string in = bytes;
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = ::iconv(converter.get(), &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (done != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ: no character here; EINVAL: a lead byte with nothing after it.
    out += kReplacement;
    ++inPtr;
    --inLeft;
  }
  return out;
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
