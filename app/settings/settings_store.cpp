//===- app/settings/settings_store.cpp - The raw keys of the settings file --------===//
#include "app/settings/settings_store.h"

#include <fstream>
#include <iterator>

CSettingsStore::CSettingsStore(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return;
  m_file = CIniFile::Parse(bytes);
}

RawSetting CSettingsStore::Value(const std::string& name, bool list) const {
  if (!m_file) return {};
  return m_file->Value(name, list);
}
