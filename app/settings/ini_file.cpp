//===- app/settings/ini_file.cpp - The settings file's INI dialect ----------------===//
//
// This file implements the dialect of app/settings/ini_file.h. A line is read as a
// whole before its value is: the value's quotes and commas are looked at
// only once it is known whether its key takes a list.
//
//===----------------------------------------------------------------------===//
#include "app/settings/ini_file.h"

#include "cddb/entry_encoding.h"

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// One item of a value: blanks around it dropped, and double quotes around
// all of it taken off (`quoted` tells).
std::string_view Item(std::string_view text, bool& quoted) {
  text = Trimmed(text);
  quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
  return quoted ? text.substr(1, text.size() - 2) : text;
}

} // namespace

std::optional<CIniFile> CIniFile::Parse(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  if (bytes.find('\0') != std::string_view::npos || !IsValidUtf8(bytes)) return std::nullopt;
  CIniFile file;
  std::string section;
  bool inSection = false;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = Trimmed(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (!line.ends_with(']')) continue;
      section = Lower(Trimmed(line.substr(1, line.size() - 2)));
      inSection = true;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, equals));
    // Keys above the first section belong to none the program reads.
    if (key.empty() || !inSection) continue;
    file.m_values[section + "/" + Lower(key)] = std::string(Trimmed(line.substr(equals + 1)));
  }
  return file;
}

IniValue CIniFile::Value(std::string_view name, bool list) const {
  const auto found = m_values.find(Lower(name));
  if (found == m_values.end() || found->second.empty()) return {};
  const std::string_view raw = found->second;

  // The items between the commas outside double quotes.
  IniValue value;
  bool typed = false;
  bool inQuotes = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= raw.size(); ++i) {
    if (i < raw.size() && raw[i] == '"') inQuotes = !inQuotes;
    if (i < raw.size() && (raw[i] != ',' || inQuotes)) continue;
    bool quoted = false;
    const std::string_view item = Item(raw.substr(start, i - start), quoted);
    if (!quoted && item.starts_with('@')) typed = true;
    value.items.emplace_back(item);
    start = i + 1;
  }
  for (std::size_t i = 0; i < value.items.size(); ++i)
    value.text += (i == 0 ? "" : ", ") + value.items[i];
  if (value.items.size() > 1 || list) {
    value.form = typed ? IniValue::Form::Typed : IniValue::Form::List;
    return value;
  }
  if (typed) return {IniValue::Form::Typed, "", {}};
  if (value.text.empty()) return {};
  value.form = IniValue::Form::Text;
  return value;
}
