//===- lookup/lookup_sources.cpp - The sources a lookup asks, in order -------===//
#include "lookup/lookup_sources.h"

#include "app/settings/proxy_environment.h"
#include "app/settings/server_list.h"
#include "cddb/cddb_source.h"
#include "cdtext/cd_text_source.h"
#include "musicbrainz/musicbrainz_source.h"
#include "musicbrainz/url_host.h"

namespace {

CddbSourceSettings CddbSettings(const LookupConfig& config, const CCddbServer& server) {
  CddbSourceSettings settings;
  settings.server = server;
  settings.name = ServerListText({server});
  settings.client = config.cddb;
  // The proxy is decided for each server: no_proxy may exempt some.
  if (ProxyExempts(config.noProxy, server.m_host)) {
    settings.client.proxyHost.clear();
    settings.client.proxyUser.clear();
    settings.client.proxyPassword.clear();
  }
  return settings;
}

// The proxy to the MusicBrainz service, decided for its host by the same
// rules as for a CDDB server, and handed to the carrier as it stands.
HttpsProxy MusicBrainzProxy(const LookupConfig& config) {
  HttpsProxy proxy;
  if (!config.proxyNamed) return proxy; // the system's, where it has one
  std::string host;
  if (UrlHost(config.musicBrainz.url, host) && host.starts_with('[') && host.ends_with(']'))
    host = host.substr(1, host.size() - 2);
  proxy.kind = HttpsProxy::Kind::Direct;
  if (config.httpsProxy.host.empty() || ProxyExempts(config.noProxy, host)) return proxy;
  proxy.kind = HttpsProxy::Kind::Named;
  proxy.host = config.httpsProxy.host;
  proxy.port = static_cast<std::uint16_t>(config.httpsProxy.port);
  proxy.user = config.httpsProxy.user;
  proxy.password = config.httpsProxy.password;
  return proxy;
}

} // namespace

std::vector<std::unique_ptr<CLookupSource>> MakeSources(const LookupConfig& config) {
  std::vector<std::unique_ptr<CLookupSource>> sources;
  for (const std::string& name : config.sources) {
    if (name == "cddb") {
      for (const CCddbServer& server : config.servers)
        sources.push_back(std::make_unique<CCddbSource>(CddbSettings(config, server)));
    } else if (name == "musicbrainz") {
      MusicBrainzSettings settings = config.musicBrainz;
      settings.proxy = MusicBrainzProxy(config);
      // MusicBrainz and CD-Text give UTF-8, as every text inside the program is.
      sources.push_back(std::make_unique<CMusicBrainzSource>(settings));
    } else if (name == "cdtext") {
      sources.push_back(std::make_unique<CCdTextSource>());
    }
  }
  return sources;
}
