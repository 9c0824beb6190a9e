//===- lookup/lookup_sources.cpp - The sources a lookup asks, in order -------===//
#include "lookup/lookup_sources.h"

#include "app/settings/proxy_environment.h"
#include "app/settings/server_list.h"
#include "cddb/cddb_source.h"
#include "cdtext/cd_text_source.h"
#include "musicbrainz/musicbrainz_source.h"

namespace {

CddbSourceSettings CddbSettings(const LookupConfig& config, const CCddbServer& server) {
  CddbSourceSettings settings;
  settings.server = server;
  settings.name = ServerListText({server});
  settings.timeout = config.timeout;
  settings.connectTimeout = config.connectTimeout;
  settings.clientName = config.clientName;
  settings.clientVersion = config.clientVersion;
  settings.helloUser = config.helloUser;
  settings.helloHost = config.helloHost;
  // The proxy is decided for each server: no_proxy may exempt some.
  if (!ProxyExempts(config.noProxy, server.m_host)) {
    settings.proxyHost = config.proxyHost;
    settings.proxyPort = config.proxyPort;
    settings.proxyUser = config.proxyUser;
    settings.proxyPassword = config.proxyPassword;
  }
  return settings;
}

} // namespace

std::vector<std::unique_ptr<CLookupSource>> MakeSources(const LookupConfig& config) {
  std::vector<std::unique_ptr<CLookupSource>> sources;
  for (const std::string& name : config.sources) {
    if (name == "cddb") {
      for (const CCddbServer& server : config.servers)
        sources.push_back(std::make_unique<CCddbSource>(CddbSettings(config, server)));
    } else if (name == "musicbrainz") {
      MusicBrainzSettings settings;
      settings.url = config.musicBrainzUrl;
      settings.caFile = config.musicBrainzCaFile;
      // MusicBrainz and CD-Text give UTF-8, as every text inside the program is.
      sources.push_back(std::make_unique<CMusicBrainzSource>(settings));
    } else if (name == "cdtext") {
      sources.push_back(std::make_unique<CCdTextSource>());
    }
  }
  return sources;
}
