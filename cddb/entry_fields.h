//===- cddb/entry_fields.h - The keyword lines of an xmcd entry --*- C++ -*-===//
//
// An xmcd entry says more than a result shows: the notes (EXTD, EXTTn), the
// play order, DYEAR, DGENRE and whatever keywords a server or another tool
// adds. Those lines are kept as they came, one field a line, in their order
// and with their escapes, so that an entry written back holds all of them
// and the year and genre can be read out of them.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cddb/disc_entry.h"

// The keyword lines of the text of an entry (the body of a "cddb read"
// answer, or a file): every line that is no comment and holds a "=", up to
// the "." line that ends an answer, the line end (LF or CR LF) taken off.
// A line before the "# xmcd" format line (the status line) is no field.
std::vector<CEntryField> EntryFields(std::string_view text);

// The value of the keyword's field, its continuation lines joined and its
// escapes (\n \t \\) decoded; nothing when no line has the keyword.
std::optional<std::string> FieldValue(const std::vector<CEntryField>& fields, std::string_view keyword);
