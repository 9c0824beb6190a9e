//===- app/settings/settings_store.cpp - The raw keys of the settings file --------===//
#include "app/settings/settings_store.h"

#include <fstream>
#include <iterator>

#include "platform/system/utf8_path.h"

// Parses the whole file once, so later lookups use only memory; when opening or reading fails,
// m_file stays empty and Readable() returns false.
CSettingsStore::CSettingsStore(const std::string& path) {
  std::ifstream in(brisko::platform::PathFromUtf8(path), std::ios::binary);
  if (!in) return;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return;
  m_file = CIniFile::Parse(bytes);
}

RawSetting CSettingsStore::Value(const std::string& name, bool list) const {
  // Without a parsed file, every key gives a default-constructed value.
  if (!m_file) return {};
  return m_file->Value(name, list);
}
