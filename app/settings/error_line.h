//===- app/settings/error_line.h - One line about a setting on the error stream -*- C++ -*-===//
//
// The lines that report a malformed setting name a file or a variable and
// quote what the user wrote. They go to a terminal or a log, so they never
// repeat credentials and stay short enough to read: at most 200 characters
// of the locale's character set, the quoted value shortened first.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxErrorLineCharacters = 200;

// `text` with the user information of a URL hidden: everything before the
// last "@" (and after the first "://" before it, if any) becomes "***", so
// "http://u:pw@proxy" gives "http://***@proxy" and "u:pw@proxy"
// "***@proxy". Text without "@" is returned as it is.
std::string HideUserInfo(std::string_view text);

// `head` + `quoted` + `tail`, cut to kMaxErrorLineCharacters: when it is
// longer, `quoted` loses its end to "..." first; when `head` and `tail`
// alone are too long, the line's end goes. Characters are counted in the
// locale's multibyte encoding, and never cut in two; a byte that is not a
// character there counts as one. No line feed.
std::string FitErrorLine(std::string_view head, std::string_view quoted = {},
                         std::string_view tail = {});
