//===- lookup/lookup_config.h - Where and how a lookup asks ---------*- C++ -*-===//
//
// Everything a title lookup needs besides the drive, one part for each
// source: the servers to ask in order and the CDDB client's settings, the
// proxy decision's inputs, the MusicBrainz source's settings, the cache's
// switches. Each part's defaults are written once, in its own struct. A
// plain value, so that a lookup running on another thread works on a copy
// of its own.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <vector>

#include "app/settings/proxy_environment.h"
#include "cddb/cddb_server.h"
#include "cddb/cddb_settings.h"
#include "musicbrainz/musicbrainz_settings.h"

struct LookupConfig {
  // Tried in this order; the first that supplies an entry ends the lookup.
  std::vector<CCddbServer> servers;

  // How the client speaks to them (cddb/cddb_settings.h), with the proxy
  // of http:// requests: the settings' [proxy], else http_proxy, else
  // all_proxy (an empty host means none).
  CddbClientSettings cddb;

  // The proxy of https:// requests (MusicBrainz): the settings' [proxy],
  // else https_proxy, else all_proxy.
  ProxyAddress httpsProxy;
  // Whether the settings or the environment named any proxy at all (one
  // they got wrong included): without, a system may offer its own.
  bool proxyNamed = false;
  // Hosts that go direct even with a proxy set: no_proxy entries, matched
  // per host by ProxyExempts (app/settings/proxy_environment.h), for every source.
  std::vector<std::string> noProxy;

  // The sources of titles, asked in this order: "cddb" (the servers above),
  // "musicbrainz", "cdtext" (app/settings/source_list.h).
  std::vector<std::string> sources{"cddb", "musicbrainz", "cdtext"};
  // The MusicBrainz web service (its url without a trailing "/", the PEM
  // bundle of certificate authorities it is checked against, empty: the
  // system's) and the rest of that source's settings
  // (musicbrainz/musicbrainz_settings.h); its proxy is decided when the
  // source is made.
  MusicBrainzSettings musicBrainz;

  // The cache of entries: every entry a lookup shows is kept, and a kept
  // entry for the disc is shown at once, with no network.
  bool cacheEnabled = true;
  // Also read (never write) the ~/.cddb folder other CD tools keep, and
  // libcddb's ~/.cddbslave; each can be named elsewhere (empty: the default).
  bool cacheReadCddbDir = true;
  bool cacheReadCddbslaveDir = true;
  std::string cacheCddbDir;
  std::string cacheCddbslaveDir;
};

// The two host names of the public CDDB service, on port 80 under
// /~cddb/cddb.cgi, and the client's own defaults.
LookupConfig DefaultLookupConfig();
