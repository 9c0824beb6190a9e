//===- cddb/cddb_settings.h - How the client speaks to a server --*- C++ -*-===//
//
// The settings of the CDDB part, with their defaults written here once: the
// settings file and the environment replace what they name
// (app/settings/settings_file.h), a source carries them to its client
// (CCddbClient::ApplySettings), and a client made without them starts with
// these.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/windows_types.h"

struct CddbClientSettings {
  // How long a read may wait for data before it gives up (WSAETIMEDOUT).
  DWORD timeout = 2000;
  // How long a connection attempt may take; a refused one fails at once.
  DWORD connectTimeout = 5000;
  // The program's registered name and version, as the hello sends them.
  std::string clientName = "Tavrel";
  std::string clientVersion = "1.15";
  // The words of the hello parameter; empty: the login and host name.
  std::string helloUser;
  std::string helloHost;
  // The HTTP proxy; an empty host means none. For one server, the proxy
  // decided for it (no_proxy may exempt it).
  std::string proxyHost;
  std::int32_t proxyPort = 80;
  std::string proxyUser;
  std::string proxyPassword;
};
