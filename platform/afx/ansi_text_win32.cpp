//===- platform/afx/ansi_text_win32.cpp - Code page conversion on Windows -===//
//
// The system's own conversions, through UTF-16 (platform/system/wide_text.h).
// A byte that does not decode becomes what Windows makes of it. A character
// the code page lacks becomes '?', never a look-alike: Windows' "best fit"
// would turn a full-width solidus into '/' and a full-width colon into ':'
// in a text that may end up in a file name.
//
//===----------------------------------------------------------------------===//
#include "platform/afx/ansi_text.h"

#include "platform/system/code_page.h"
#include "platform/system/wide_text.h"

using brisko::platform::CodePageBytesFromWide;
using brisko::platform::WideFromCodePage;

std::string Utf8FromAnsi(std::string_view ansi, UINT codePage) {
  return CodePageBytesFromWide(WideFromCodePage(ansi, codePage), CP_UTF8);
}

std::string AnsiFromUtf8(std::string_view utf8, UINT codePage) {
  return CodePageBytesFromWide(WideFromCodePage(utf8, CP_UTF8), codePage);
}

// GetACP as the program sees it: the system's, or the one a test forces.
std::string Utf8FromAnsi(std::string_view ansi) { return Utf8FromAnsi(ansi, GetACP()); }

std::string AnsiFromUtf8(std::string_view utf8) { return AnsiFromUtf8(utf8, GetACP()); }

std::string AnsiText(std::u8string_view utf8) {
  return AnsiFromUtf8(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}
