//===- lookup/shown_text.h - Text from outside as the user sees it --*- C++ -*-===//
//
// Titles, status lines and names come from servers and settings and may
// hold anything. Before they are shown (in the result box, on the command
// line's output) they pass here, so that no byte of theirs can act on a
// terminal or reorder the text around it. Only the display changes: the
// entry keeps what the server sent.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `text`, bytes in the ANSI code page in force, as it is shown, in that code
// page:
// - a CR LF, a CR or an LF shows as one space, so the text keeps to its line;
// - every other C0 control, DEL, C1 control (U+0080 to U+009F), the line and
//   paragraph separators (U+2028, U+2029) and the bidirectional embeddings,
//   overrides and isolates (U+202A to U+202E, U+2066 to U+2069) show as a
//   space;
// - under UTF-8, text that is not UTF-8 (Western titles in Latin-1, as
//   protocol level 4 has them) is shown as Windows-1252, its superset;
// - under Shift_JIS a lead byte and its trail byte go together, so a trail
//   byte is never taken for anything else; a lead byte without a trail byte
//   shows as a space, as does the single byte 0x80 (U+0080 on Windows).
// At most `maxCharacters` characters are kept; the rest is cut off.
std::string ShownText(std::string_view text, std::size_t maxCharacters = std::string_view::npos);
