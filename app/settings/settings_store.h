//===- app/settings/settings_store.h - The raw keys of the settings file --*- C++ -*-===//
//
// What the settings file holds for a key, before the program looks at it:
// the file read in the program's own INI dialect (app/settings/ini_file.h), the same
// on every system. Everything after the raw value (the checks, the
// messages, the defaults) is CSettingsFile's.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <optional>
#include <string>

#include "app/settings/ini_file.h"

using RawSetting = IniValue;

class CSettingsStore {
public:
  // Reads the file at `path` whole; it was found to be a regular file of
  // reasonable size before (CheckRegularFile).
  explicit CSettingsStore(const std::string& path);

  // Whether the file could be read, and read as an INI file of the dialect.
  bool Readable() const { return m_file.has_value(); }

  // The key `name`, "section/key" ("cddb/timeout"); `list` for a key that
  // takes a list.
  RawSetting Value(const std::string& name, bool list) const;

private:
  std::optional<CIniFile> m_file;
};

// Linux: $XDG_CONFIG_HOME/brisko/brisko.conf when XDG_CONFIG_HOME names an
// absolute directory, otherwise ~/.config/brisko/brisko.conf when HOME
// does. Windows: %APPDATA%\brisko\brisko.ini when APPDATA names an absolute
// folder ("C:\..." or "\\server\..."). Empty (no settings file) otherwise.
std::string DefaultSettingsPath();
