//===- app/settings/error_line.h - One line about a setting on the error stream -*- C++ -*-===//
//
// The lines that report a malformed setting name a file or a variable and
// quote what the user wrote. They go to a terminal or a log, so they never
// repeat credentials and stay short enough to read: at most 200 characters,
// the quoted value shortened first and shown safely (lookup/shown_text.h).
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
// alone are too long, the line's end goes. Characters are counted in UTF-8,
// as every text inside the program is, and never cut in two. No line feed.
std::string FitErrorLine(std::string_view head, std::string_view quoted = {},
                         std::string_view tail = {});
