//===- app/settings_file.h - The user's settings file --------------*- C++ -*-===//
//
// Brisko's settings live in an INI file in the user's configuration
// directory, $XDG_CONFIG_HOME/brisko/brisko.conf or ~/.config/brisko/brisko.conf:
//
//   [cddb]   servers (host[:port][/path], comma-separated, tried in order),
//            timeout and connect_timeout (milliseconds)
//   [hello]  user, host (the words the servers see; empty: the login and
//            host name), client and version (the program's registered name)
//   [proxy]  host, port, user, password
//
// The file is only ever read. A missing file, or a missing key, means the
// default; a malformed value gets one line on the error stream naming the
// file, the key, what was expected and the default used instead.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <ostream>
#include <string>

#include "app/lookup_config.h"

class CSettingsFile {
public:
  explicit CSettingsFile(std::string path);

  // $XDG_CONFIG_HOME/brisko/brisko.conf when XDG_CONFIG_HOME names an
  // absolute directory, otherwise ~/.config/brisko/brisko.conf.
  static std::string DefaultPath();

  // The file's settings over DefaultLookupConfig(). A proxy password in a
  // file that other users may read is used, with a warning.
  LookupConfig Read(std::ostream& errors) const;

  const std::string& Path() const { return m_path; }

private:
  std::string m_path;
};

// The configuration a lookup runs with, read once at start: the settings
// file, then BRISKO_SERVERS in place of its server list, then, when the file
// names no proxy, http_proxy (or HTTP_PROXY) with no_proxy (or NO_PROXY).
// Malformed values and variables are reported on `errors` and left out.
LookupConfig LoadLookupConfig(std::ostream& errors);
