//===- platform/afx/ansi_text.h - ANSI code page <-> UTF-8 --------*- C++ -*-===//
//
// The program's strings are UTF-8 on both systems; some edges want bytes of
// a code page (GetACP: 932, 65001 or 1252): the command line's output under
// the locale (app/console/console_output_posix.cpp), a Windows console's
// redirection. These conversions are that crossing, in the spirit of
// MultiByteToWideChar / WideCharToMultiByte, with UTF-8 standing in for
// UTF-16. On Linux they rest on iconv.
//
// Like the original platform, nothing is dropped: a byte sequence that does
// not decode becomes U+FFFD (one per bad byte) and decoding goes on behind
// it; a character the code page cannot hold becomes '?'.
//
// On Windows they are those two calls (through UTF-16) and the ANSI code
// page is the system's (CP_ACP). Bytes that do not decode become what the
// system makes of them (in code page 932: 0x80 is U+0080, 0xA0 U+F8F0, a
// lead byte at the end U+30FB); a missing character is still '?', with the
// system's "best fit" look-alikes turned off.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <string_view>

#include "platform/system/windows_types.h"

// MultiByteToWideChar, to UTF-8: `ansi` in `codePage` as UTF-8 text.
std::string Utf8FromAnsi(std::string_view ansi, UINT codePage);
// WideCharToMultiByte, from UTF-8: `utf8` as bytes of `codePage`.
std::string AnsiFromUtf8(std::string_view utf8, UINT codePage);

// The same two in the ANSI code page now in force (GetACP).
std::string Utf8FromAnsi(std::string_view ansi);
std::string AnsiFromUtf8(std::string_view utf8);

// A UTF-8 literal in the ANSI code page now in force. The program's own
// literals are plain UTF-8 now; this stays for the Windows backend's callers
// until they take UTF-8 too.
std::string AnsiText(std::u8string_view utf8);
