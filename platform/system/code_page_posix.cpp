//===- platform/system/code_page_posix.cpp - ANSI code page --------------===//
//
// The locale is looked up with newlocale/nl_langinfo_l rather than
// setlocale, so finding the code page never changes the process's locale.
//
//===----------------------------------------------------------------------===//
#include "platform/system/code_page.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

#include "platform/system/code_page_p.h"

namespace brisko::platform {
namespace {

UINT EnvironmentCodePageOnce() {
  // Freed however the lookup ends, a failed allocation of the name included.
  const std::unique_ptr<std::remove_pointer_t<locale_t>, void (*)(locale_t)> loc{
      newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr)), freelocale};
  if (loc == nullptr) return CP_WINDOWS_1252;
  return CodePageFromCharset(nl_langinfo_l(CODESET, loc.get()));
}

} // namespace

UINT CodePageFromEnvironment() {
  // The environment does not change under a running program; read it once.
  static const UINT codePage = EnvironmentCodePageOnce();
  return codePage;
}

std::string Utf8FromLocaleText(std::string_view text) {
  const std::unique_ptr<std::remove_pointer_t<locale_t>, void (*)(locale_t)> loc{
      newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr)), freelocale};
  const iconv_t cd = loc == nullptr ? reinterpret_cast<iconv_t>(-1)
                                    : iconv_open("UTF-8", nl_langinfo_l(CODESET, loc.get()));
  std::string out;
  // Closed however the conversion ends, an allocation that throws included.
  const std::unique_ptr<std::remove_pointer_t<iconv_t>, int (*)(iconv_t)> converter{
      cd != reinterpret_cast<iconv_t>(-1) ? cd : nullptr, iconv_close};
  if (converter == nullptr) {
    // No converter: the ASCII of it, every other byte as U+FFFD.
    for (char c : text) out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : "\xEF\xBF\xBD";
    return out;
  }
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char buffer[256];
  while (inLeft > 0) {
    char* at = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t rc = iconv(cd, &in, &inLeft, &at, &outLeft);
    out.append(buffer, static_cast<std::size_t>(at - buffer));
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // A byte that is no character here: U+FFFD, and on behind it.
    out += "\xEF\xBF\xBD";
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::string SystemErrorText(int error) { return Utf8FromLocaleText(std::strerror(error)); }

bool IsJapaneseLocale() {
  if (ForcedCodePageForTest() == CP_SHIFT_JIS) return true;
  // The variables in the order setlocale reads them for LC_CTYPE.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return IsJapaneseLocaleName(value);
  }
  return false;
}

} // namespace brisko::platform

UINT GetACP() {
  const UINT forced = brisko::platform::ForcedCodePageForTest();
  return forced != 0 ? forced : brisko::platform::CodePageFromEnvironment();
}

BOOL IsDBCSLeadByte(BYTE byte) {
  return brisko::platform::IsLeadByteInCodePage(GetACP(), byte) ? TRUE : FALSE;
}

const char* CharNextA(const char* p) { return brisko::platform::NextCharInCodePage(GetACP(), p); }

char* CharNextA(char* p) { return const_cast<char*>(CharNextA(static_cast<const char*>(p))); }
