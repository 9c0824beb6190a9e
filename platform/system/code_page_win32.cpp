//===- platform/system/code_page_win32.cpp - ANSI code page --------------===//
//
// The system's ANSI code page, unless a test forced one. Lead bytes are
// asked of the system for its own code page (it knows every double-byte
// code page, not only 932) and worked out here for a forced one.
//
//===----------------------------------------------------------------------===//
#include "platform/system/code_page.h"

#include <cstring>
#include <string>

#include "platform/system/code_page_p.h"
#include "platform/system/wide_text.h"

namespace brisko::platform {

UINT CodePageFromEnvironment() { return (::GetACP)(); }

UINT AnsiCodePage() {
  const UINT forced = ForcedCodePageForTest();
  return forced != 0 ? forced : CodePageFromEnvironment();
}

bool IsJapaneseLocale() { return AnsiCodePage() == 932; }

std::string Utf8FromLocaleText(std::string_view text) {
  const std::wstring wide = WideFromCodePage(text, CP_ACP);
  if (wide.empty()) return std::string(text);
  std::string out = Utf8FromWide(wide);
  return !out.empty() ? out : std::string(text);
}

// The C runtime's words are in the ANSI code page.
std::string SystemErrorText(int error) { return Utf8FromLocaleText(std::strerror(error)); }

BOOL IsAnsiLeadByte(BYTE byte) {
  const UINT forced = ForcedCodePageForTest();
  if (forced != 0) return IsLeadByteInCodePage(forced, byte) ? TRUE : FALSE;
  return (::IsDBCSLeadByte)(byte);
}

const char* NextAnsiChar(const char* p) {
  if (*p == '\0') return p;
  if (IsAnsiLeadByte(static_cast<BYTE>(*p)) && p[1] != '\0') return p + 2;
  return p + 1;
}

char* NextAnsiChar(char* p) { return const_cast<char*>(NextAnsiChar(static_cast<const char*>(p))); }

} // namespace brisko::platform
