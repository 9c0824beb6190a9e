//===- app/settings/settings_store.h - The raw keys of the settings file --*- C++ -*-===//
//
// What the settings file holds for a key, before the program looks at it:
// the one piece of the settings that differs between the platforms. On
// Linux QSettings reads the file (settings_store_qt.cpp); on Windows the
// profile API does (GetPrivateProfileStringA, settings_store_win32.cpp).
// Everything after the raw value (the checks, the messages, the defaults)
// is CSettingsFile's, shared by both.
//
// The readers differ where their INI dialects do:
// - QSettings takes an unquoted "," for a list, and a value starting with
//   "@" for a typed value ("@@" for a lone "@"); it takes a pair of double
//   quotes around a value off, and reads C escapes (\", \\, \n) inside.
// - The profile API reads a value as it stands: a "," and an "@" are text
//   like any other; a pair of double or single quotes around the whole
//   value is taken off; there are no escapes.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <memory>
#include <string>

// One key as the file has it.
struct RawSetting {
  enum class Form {
    Absent, // no such key, or an empty value
    Text,   // one value: `text`
    List,   // a comma-separated list (QSettings only): its items joined by ", "
    Typed,  // a typed value (QSettings only, "@..."): no text to use
  };
  Form form = Form::Absent;
  std::string text;
};

class CSettingsStore {
public:
  explicit CSettingsStore(const std::string& path);
  ~CSettingsStore();
  CSettingsStore(const CSettingsStore&) = delete;
  CSettingsStore& operator=(const CSettingsStore&) = delete;

  // Whether the file could be read as an INI file at all.
  bool Readable() const;

  // The key `name`, "section/key" ("cddb/timeout").
  RawSetting Value(const std::string& name) const;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// Linux: $XDG_CONFIG_HOME/brisko/brisko.conf when XDG_CONFIG_HOME names an
// absolute directory, otherwise ~/.config/brisko/brisko.conf when HOME
// does. Windows: %APPDATA%\brisko\brisko.ini when APPDATA names an absolute
// folder ("C:\..." or "\\server\..."). Empty (no settings file) otherwise.
std::string DefaultSettingsPath();
