//===- platform/system/code_page_posix.cpp - ANSI code page --------------===//
//
// The locale is looked up with newlocale/nl_langinfo_l rather than
// setlocale, so finding the code page never changes the process's locale.
//
//===----------------------------------------------------------------------===//
#include "platform/system/code_page.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <type_traits>

namespace brisko::platform {
namespace {

std::atomic<UINT> g_forcedCodePage{0};

std::string Normalised(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

UINT EnvironmentCodePageOnce() {
  // Freed however the lookup ends, a failed allocation of the name included.
  const std::unique_ptr<std::remove_pointer_t<locale_t>, void (*)(locale_t)> loc{
      newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr)), freelocale};
  if (loc == nullptr) return CP_WINDOWS_1252;
  return CodePageFromCharset(nl_langinfo_l(CODESET, loc.get()));
}

} // namespace

UINT CodePageFromCharset(const std::string& charset) {
  const std::string name = Normalised(charset);
  if (name == "UTF8") return CP_UTF8;
  if (name == "SHIFTJIS" || name == "SJIS" || name == "CP932" || name == "WINDOWS31J" ||
      name == "MSKANJI")
    return CP_SHIFT_JIS;
  return CP_WINDOWS_1252;
}

UINT CodePageFromEnvironment() {
  // The environment does not change under a running program; read it once.
  static const UINT codePage = EnvironmentCodePageOnce();
  return codePage;
}

void SetACPForTest(UINT codePage) { g_forcedCodePage.store(codePage); }

bool IsLeadByteInCodePage(UINT codePage, BYTE byte) {
  if (codePage == CP_SHIFT_JIS) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  return false;
}

} // namespace brisko::platform

UINT GetACP() {
  const UINT forced = brisko::platform::g_forcedCodePage.load();
  return forced != 0 ? forced : brisko::platform::CodePageFromEnvironment();
}

BOOL IsDBCSLeadByte(BYTE byte) {
  return brisko::platform::IsLeadByteInCodePage(GetACP(), byte) ? TRUE : FALSE;
}

const char* CharNextA(const char* p) {
  if (*p == '\0') return p;
  if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != '\0') return p + 2;
  return p + 1;
}

char* CharNextA(char* p) { return const_cast<char*>(CharNextA(static_cast<const char*>(p))); }
