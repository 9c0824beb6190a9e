//===- platform/system/code_page.cpp - ANSI code page, host-independent part ===//
#include "platform/system/code_page.h"

#include <atomic>
#include <cctype>

#include "platform/system/code_page_p.h"

namespace brisko::platform {
namespace {

// Maps character set names to code pages and steps through text in a code page the caller names.
// The only shared state is the forced page, atomic so that threads can read it while another sets
// it; 0 means none.
std::atomic<UINT> g_forcedCodePage{0};

std::string Normalised(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

} // namespace

UINT CodePageFromCharset(const std::string& charset) {
  // "Windows-31J" becomes "WINDOWS31J", so the names compared below must be upper case without
  // separators.
  const std::string name = Normalised(charset);
  if (name == "UTF8") return CP_UTF8;
  if (name == "SHIFTJIS" || name == "SJIS" || name == "CP932" || name == "WINDOWS31J" ||
      name == "MSKANJI")
    return CP_SHIFT_JIS;
  return CP_WINDOWS_1252;
}

bool IsJapaneseLocaleName(const std::string& name) {
  return name.size() >= 2 && name.compare(0, 2, "ja") == 0 &&
         (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
}

void SetACPForTest(UINT codePage) { g_forcedCodePage.store(codePage); }

UINT ForcedCodePageForTest() { return g_forcedCodePage.load(); }

bool IsLeadByteInCodePage(UINT codePage, BYTE byte) {
  if (codePage == CP_SHIFT_JIS) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  return false;
}

const char* NextCharInCodePage(UINT codePage, const char* p) {
  if (*p == '\0') return p;
  // In 932, 0x83 0x41 advances two bytes, but 0x83 0x00 only one, landing on the NUL.
  if (IsLeadByteInCodePage(codePage, static_cast<BYTE>(*p)) && p[1] != '\0') return p + 2;
  return p + 1;
}

} // namespace brisko::platform
