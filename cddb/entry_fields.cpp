//===- cddb/entry_fields.cpp - The keyword lines of an xmcd entry --------===//
#include "cddb/entry_fields.h"

#include "cddb/cddb_client.h"

// Scans the text line by line into raw keyword/value pairs; a lookup then decodes and joins the
// pairs whose keyword matches exactly, in stored order.
std::vector<CEntryField> EntryFields(std::string_view text) {
  std::vector<CEntryField> fields;
  bool inEntry = false;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Done before the "." test, so that ".\r" ends the entry too.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line == ".") break;
    if (line.starts_with('#')) {
      inEntry = inEntry || line.find("xmcd") != std::string_view::npos;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inEntry || equals == std::string_view::npos) continue;
    // The first "=" splits: "DTITLE=A=B" gives "DTITLE" and "A=B".
    fields.push_back({std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))});
  }
  return fields;
}

std::optional<std::string> FieldValue(const std::vector<CEntryField>& fields, std::string_view keyword) {
  std::optional<std::string> joined;
  for (const CEntryField& field : fields) {
    if (field.keyword != keyword) continue;
    // The stored value still has its escapes; SplitKeyValue decodes them but takes a whole line.
    std::string line = field.keyword + "=" + field.value;
    std::string name;
    std::string value;
    CCddbClient::SplitKeyValue(line.c_str(), name, value);
    // A match with an empty value still yields an empty string, not nothing.
    joined = joined.value_or(std::string{}) + value;
  }
  return joined;
}
