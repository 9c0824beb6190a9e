//===- platform/system/wide_text.h - UTF-8 and UTF-16 (Windows) -*- C++ -*-===//
//
// The program's strings are UTF-8; Windows' own text is UTF-16, and the W
// functions take and give it whatever the ANSI code page. These are the
// turns between the two at the system's edge (the dialogs, the console, the
// system's messages), by MultiByteToWideChar and WideCharToMultiByte.
//
// Nothing is dropped: a byte sequence that is not UTF-8 becomes U+FFFD and
// the rest follows it, as the system decodes; a lone surrogate in UTF-16
// becomes U+FFFD on the way back.
//
//===----------------------------------------------------------------------===//
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

#include "platform/system/windows_types.h"

namespace brisko::platform {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// `bytes` of `codePage` as UTF-16; what does not decode becomes what the
// system makes of it (U+FFFD in UTF-8; in code page 932 a lead byte at the
// end is U+30FB).
std::wstring WideFromCodePage(std::string_view bytes, UINT codePage);

// `wide` as bytes of `codePage` for what takes no UTF-16 (a file, a pipe):
// a character the code page lacks becomes one '?' (a character beyond the
// BMP too), never one of the system's "best fit" look-alikes ("ñ" would
// become "n").
std::string CodePageBytesFromWide(std::wstring_view wide, UINT codePage);

} // namespace brisko::platform

#endif // _WIN32
