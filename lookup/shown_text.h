//===- lookup/shown_text.h - Text from outside as the user sees it --*- C++ -*-===//
//
// Titles, status lines, category and source names come from servers, files
// and settings and may hold anything. Before they are shown (in the result
// box, in a list, on the command line's output, in a warning) they pass
// here, so that no character of theirs can act on a terminal or reorder or
// hide the text around it. Only the display changes: the entry keeps what
// the server sent.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `text`, UTF-8 (decoded where it entered the program), as it is shown, in
// UTF-8:
// - a CR LF, a CR or an LF shows as one space, so the text keeps to its line;
// - every other C0 control, DEL, C1 control (U+0080 to U+009F), the line and
//   paragraph separators (U+2028, U+2029), the bidirectional marks,
//   embeddings, overrides and isolates (U+200E, U+200F, U+061C, U+202A to
//   U+202E, U+2066 to U+2069) and the byte order mark or zero-width no-break
//   space (U+FEFF) show as a space;
// - text that is not UTF-8 after all is shown as Windows-1252, as an entry
//   in no other encoding is read.
// At most `maxCharacters` characters are kept; the rest is cut off.
std::string ShownText(std::string_view text, std::size_t maxCharacters = std::string_view::npos);
