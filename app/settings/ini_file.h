//===- app/settings/ini_file.h - The settings file's INI dialect -----------*- C++ -*-===//
//
// The one INI dialect the settings file is read in, on every system:
//
//   [section]            a section; names of sections and keys are matched
//   key = value          without regard to ASCII case, blanks around them
//                        and around the value are dropped
//   ; a comment          ";" or "#" first on a line (after blanks) make the
//   # a comment          line a comment; anywhere else they are text
//
// - A value in double quotes is taken as it stands between them: a ";", a
//   ",", a leading "@" and blanks at its ends are text. There are no escapes
//   (a "\" is a "\", as in a Windows path).
// - An unquoted "," separates the items of a list. Only keys that take a
//   list read one; a key of one value refuses it (quote the value).
// - An unquoted value or item starting with "@" is refused: other INI
//   readers take it for a typed value ("@ByteArray(...)"), and no two of
//   them agree on what it means.
// - A key given twice takes its last value.
// - Any other line (a section without "]", a key without "=" or without a
//   name) is left alone, as are keys above the first section.
// - The file is UTF-8, with or without a byte order mark, its lines ended
//   by LF or CRLF. A file that is not UTF-8 or holds a NUL is not read at
//   all: its values could not be told from other bytes.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One key as the file has it.
struct IniValue {
  enum class Form {
    Absent, // no such key, or an empty value
    Text,   // one value: `text`
    List,   // a list (`items`, and `text` their join with ", "); for a key
            // of one value, the reason to refuse it
    Typed,  // an unquoted "@...": no text to use
  };
  Form form = Form::Absent;
  std::string text;
  std::vector<std::string> items;
};

class CIniFile {
public:
  // The file's keys; nullopt when `bytes` is not a file of the dialect.
  static std::optional<CIniFile> Parse(std::string_view bytes);

  // The key `name`, "section/key" ("cddb/timeout"), read as a key of one
  // value or, with `list`, as a key that takes a list.
  IniValue Value(std::string_view name, bool list = false) const;

private:
  // By "section/key" in lower case: the value as it stands on its line,
  // blanks around it dropped.
  std::map<std::string, std::string> m_values;
};
