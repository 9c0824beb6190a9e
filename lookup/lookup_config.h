//===- lookup/lookup_config.h - Where and how a lookup asks ---------*- C++ -*-===//
//
// Everything a title lookup needs besides the drive: the servers to ask in
// order and the client's settings. A plain value, so that a lookup running
// on another thread works on a copy of its own.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cddb/cddb_server.h"
#include "platform/system/windows_types.h"

struct LookupConfig {
  // Tried in this order; the first that supplies an entry ends the lookup.
  std::vector<CCddbServer> servers;

  DWORD timeout = 2000;
  DWORD connectTimeout = 5000;
  std::string clientName = "Tavrel";
  std::string clientVersion = "1.15";
  // The words of the hello parameter; empty: the login and host name.
  std::string helloUser;
  std::string helloHost;

  // The HTTP proxy; an empty host means none.
  std::string proxyHost;
  std::int32_t proxyPort = 80;
  std::string proxyUser;
  std::string proxyPassword;
  // Servers that go direct even with a proxy set: no_proxy entries, matched
  // per server by ProxyExempts (app/settings/proxy_environment.h).
  std::vector<std::string> noProxy;

  // The sources of titles, asked in this order: "cddb" (the servers above),
  // "musicbrainz", "cdtext" (app/settings/source_list.h).
  std::vector<std::string> sources{"cddb", "musicbrainz", "cdtext"};
  // The MusicBrainz web service, an http or https URL without a trailing
  // "/", and the PEM bundle of certificate authorities it is checked
  // against (empty: the system's).
  std::string musicBrainzUrl = "https://musicbrainz.org";
  std::string musicBrainzCaFile;

  // The cache of entries: every entry a lookup shows is kept, and a kept
  // entry for the disc is shown at once, with no network.
  bool cacheEnabled = true;
  // Also read (never write) the ~/.cddb folder other CD tools keep.
  bool cacheReadCddbDir = true;
};

// The two host names of the public CDDB service, on port 80 under
// /~cddb/cddb.cgi, and the client's own defaults.
LookupConfig DefaultLookupConfig();
