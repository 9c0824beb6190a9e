//===- platform/afx/ansi_text_iconv.cpp - Code page conversion over iconv -===//
//
// iconv stops at the first sequence it cannot convert (EILSEQ) or at an
// incomplete one at the end (EINVAL); both are replaced here and conversion
// resumes one byte further, so a bad byte never costs the rest of the line.
//
//===----------------------------------------------------------------------===//
#include "platform/afx/ansi_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "platform/system/code_page.h"

namespace {

const char* IconvName(UINT codePage) {
  switch (codePage) {
  case CP_SHIFT_JIS: return "CP932";
  case CP_UTF8: return "UTF-8";
  case CP_WINDOWS_1252: return "CP1252";
  default:
    std::fprintf(stderr, "brisko: unknown code page %u, treated as 1252\n", codePage);
    return "CP1252";
  }
}

// One iconv descriptor, closed on every way out.
class Converter {
public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (Valid()) iconv_close(m_cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`; every sequence iconv refuses is skipped by one byte
  // and `replacement` stands in its place.
  std::string Run(std::string_view in, std::string_view replacement, bool* replaced = nullptr) {
    std::string out;
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char buffer[256];
    while (inLeft > 0) {
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      const size_t rc = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<size_t>(outPtr - buffer));
      if (rc != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: replace one byte and go on behind it.
      out.append(replacement);
      if (replaced != nullptr) *replaced = true;
      ++inPtr;
      --inLeft;
      iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // reset the shift state
    }
    return out;
  }

private:
  iconv_t m_cd;
};

} // namespace

std::string Utf8FromAnsi(std::string_view ansi, UINT codePage) {
  Converter converter("UTF-8", IconvName(codePage));
  if (!converter.Valid()) return std::string(ansi);
  return converter.Run(ansi, "\xEF\xBF\xBD"); // U+FFFD
}

std::string AnsiFromUtf8(std::string_view utf8, UINT codePage) {
  Converter converter(IconvName(codePage), "UTF-8");
  if (!converter.Valid()) return std::string(utf8);
  if (codePage == CP_UTF8) return converter.Run(utf8, "\xEF\xBF\xBD");
  // A character missing from the code page comes as a whole UTF-8 sequence:
  // skip its continuation bytes too, so that it costs one '?'.
  std::string out;
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = start + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    bool replaced = false;
    const std::string piece = converter.Run(utf8.substr(start, end - start), "", &replaced);
    out += replaced ? std::string("?") : piece;
    start = end;
  }
  return out;
}

std::string Utf8FromAnsi(std::string_view ansi) { return Utf8FromAnsi(ansi, GetACP()); }

std::string AnsiFromUtf8(std::string_view utf8) { return AnsiFromUtf8(utf8, GetACP()); }

std::string AnsiText(std::u8string_view utf8) {
  return AnsiFromUtf8(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}
