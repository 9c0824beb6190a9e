//===- platform/system/code_page.h - ANSI code page --------------*- C++ -*-===//
//
// Stand-in for the system's ANSI code page (GetACP, IsDBCSLeadByte,
// CharNextA). Text inside the program is UTF-8 on both systems; on Linux
// the code page only says which encoding the locale's output wants (the
// command line's text is encoded into it where it leaves) and, with
// IsJapaneseLocale, whether the locale is Japanese. On Windows it is a
// system setting; here it follows the character set of the locale (LC_ALL,
// LC_CTYPE, LANG, in that order):
//   Shift_JIS / CP932 / Windows-31J  -> 932, double-byte, lead bytes
//                                       0x81-0x9F and 0xE0-0xFC
//   UTF-8                            -> 65001 (CP_UTF8), no lead bytes
//   anything else                    -> 1252, single-byte
// UTF-8 is not a double-byte code page on Windows either: its continuation
// bytes never look like ASCII, so byte searches stay correct there.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <string_view>

#include "platform/system/windows_types.h"

inline constexpr UINT CP_SHIFT_JIS = 932;
inline constexpr UINT CP_WINDOWS_1252 = 1252;

#ifdef _WIN32
// <windows.h> has CP_UTF8, GetACP, IsDBCSLeadByte and CharNextA already;
// they follow the system's code page, which a test cannot force. Where
// this header is included the three calls go through the test hook below
// instead; without a forced code page that is the system's own.
namespace brisko::platform {
UINT AnsiCodePage();
BOOL IsAnsiLeadByte(BYTE byte);
const char* NextAnsiChar(const char* p);
char* NextAnsiChar(char* p);
} // namespace brisko::platform
#define GetACP() (::brisko::platform::AnsiCodePage())
#define IsDBCSLeadByte(byte) (::brisko::platform::IsAnsiLeadByte(byte))
#define CharNextA(p) (::brisko::platform::NextAnsiChar(p))
#else
inline constexpr UINT CP_UTF8 = 65001;

// GetACP: the ANSI code page now in force.
UINT GetACP();

// IsDBCSLeadByte: whether `byte` starts a double-byte character in the ANSI code page.
BOOL IsDBCSLeadByte(BYTE byte);

// CharNextA: the next character after `p`; never steps past the terminating
// NUL, also when `p` is a lead byte followed directly by the NUL.
const char* CharNextA(const char* p);
char* CharNextA(char* p);
#endif // _WIN32

namespace brisko::platform {

// The code page that a locale character set name (nl_langinfo(CODESET)) stands for.
UINT CodePageFromCharset(const std::string& charset);

// The code page of the process environment's locale, read once per process
// (on Windows: the system's ANSI code page).
UINT CodePageFromEnvironment();

// Whether the locale is Japanese, which settles an entry that reads as
// Japanese and as Western text alike: on Linux a locale name (LC_ALL,
// LC_CTYPE, LANG, the first set) of the language "ja"; on Windows the ANSI
// code page 932. A forced code page 932 counts as Japanese on both.
bool IsJapaneseLocale();
// Whether a locale name ("ja_JP.UTF-8", "ja") names the language Japanese.
bool IsJapaneseLocaleName(const std::string& name);

// `text` in the locale's character set (an environment variable's value,
// the C library's words) as UTF-8; a byte that is no character there
// becomes U+FFFD. On Windows the ANSI code page's.
std::string Utf8FromLocaleText(std::string_view text);

// The C library's words for `error` (strerror: in the locale's language and
// character set) as UTF-8, decoded where they enter the program.
std::string SystemErrorText(int error);

// Test hook: forces the ANSI code page; 0 returns to the environment's.
void SetACPForTest(UINT codePage);

// Whether `byte` is a lead byte in `codePage` (not only the current one).
bool IsLeadByteInCodePage(UINT codePage, BYTE byte);

} // namespace brisko::platform
