//===- app/settings/settings_file.h - The user's settings file --------------*- C++ -*-===//
//
// Brisko's settings live in an INI file in the user's configuration
// directory, $XDG_CONFIG_HOME/brisko/brisko.conf or ~/.config/brisko/brisko.conf
// (on Windows %APPDATA%\brisko\brisko.ini):
//
//   [cddb]   servers (host[:port][/path], comma-separated, tried in order),
//            timeout and connect_timeout (milliseconds)
//   [hello]  user, host (the words the servers see; empty: the login and
//            host name), client and version (the program's registered name)
//   [proxy]  host (a name or an address, no port), port, user, password
//   [lookup] sources (cddb, musicbrainz, cdtext: the sources asked, in order)
//   [musicbrainz] url (the web service), ca_file (a PEM bundle)
//
// The file is only ever read, and only when it is a regular file of at most
// 1 MiB. A missing file, or a missing key, means the default; a file that
// cannot be read, and a malformed value, get one line on the error stream
// naming the file (and the key, what was expected and what is used
// instead). Those lines never repeat a password or a URL's user
// information, and are at most 200 characters long.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <ostream>
#include <string>

#include "lookup/lookup_config.h"

class CSettingsFile {
public:
  explicit CSettingsFile(std::string path);

  // The platform's place for it (DefaultSettingsPath, app/settings/settings_store.h).
  static std::string DefaultPath();

  // The file's settings over DefaultLookupConfig(). A proxy password in a
  // file that other users may read is used, with a warning. `namesProxy`
  // tells whether the file has a [proxy] host, good or not: a proxy it
  // names is never replaced by the environment's.
  LookupConfig Read(std::ostream& errors) const;
  LookupConfig Read(std::ostream& errors, bool& namesProxy) const;

  const std::string& Path() const { return m_path; }

private:
  std::string m_path;
};

// The configuration a lookup runs with, read once at start: the settings
// file, then BRISKO_SERVERS, BRISKO_SOURCES and BRISKO_MUSICBRAINZ in place
// of its server list, sources and MusicBrainz URL, then, when the file names
// no proxy, http_proxy and https_proxy (or HTTP_PROXY, HTTPS_PROXY; for
// either all_proxy or ALL_PROXY), and no_proxy (or NO_PROXY).
// Malformed values and variables are reported on `errors` and left out.
LookupConfig LoadLookupConfig(std::ostream& errors);
