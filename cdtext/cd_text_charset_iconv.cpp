//===- cdtext/cd_text_charset_iconv.cpp - MS-JIS to UTF-8 ----------------===//
//
// MS-JIS goes through iconv as CP932, Microsoft's Shift_JIS, since that is what the discs are written
// in: its 0x5C is the backslash (not the yen sign of JIS X 0201), and it
// has the NEC and IBM extensions (circled digits, roman numerals) that
// plain Shift_JIS lacks. A kanji whose second byte is 0x5C ("表" is
// 0x95 0x5C) is one character to the converter, never a backslash.
//
//===----------------------------------------------------------------------===//
#include <errno.h>
#include <iconv.h>

#include "cdtext/cd_text_charset_p.h"

namespace brisko::cdtext {
namespace {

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

} // namespace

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

} // namespace brisko::cdtext
