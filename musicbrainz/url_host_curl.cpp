//===- musicbrainz/url_host_curl.cpp - The host of an address, by libcurl -===//
#include "musicbrainz/url_host.h"

#include <curl/curl.h>

#include <memory>

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct PartDeleter {
  void operator()(char* part) const { curl_free(part); }
};

} // namespace

bool UrlHost(const std::string& text, std::string& host) {
  const std::unique_ptr<CURLU, UrlDeleter> url{curl_url()};
  char* part = nullptr;
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK ||
      curl_url_get(url.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK)
    return false;
  const std::unique_ptr<char, PartDeleter> owned{part};
  host = owned.get();
  return true;
}

bool UrlHostAndPort(const std::string& text, std::string& where) {
  std::string host;
  if (!UrlHost(text, host)) return false;
  const std::unique_ptr<CURLU, UrlDeleter> url{curl_url()};
  char* part = nullptr;
  // Without CURLU_DEFAULT_PORT a URL that names no port gives none.
  if (url && curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) == CURLUE_OK &&
      curl_url_get(url.get(), CURLUPART_PORT, &part, 0) == CURLUE_OK) {
    const std::unique_ptr<char, PartDeleter> port{part};
    char* scheme = nullptr;
    char* defaultPort = nullptr;
    curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0);
    const std::unique_ptr<char, PartDeleter> ownedScheme{scheme};
    // The scheme's own port written out ("https://host:443") is no news.
    const std::unique_ptr<CURLU, UrlDeleter> bare{curl_url()};
    if (bare && scheme != nullptr &&
        curl_url_set(bare.get(), CURLUPART_URL, (std::string(scheme) + "://" + host).c_str(), 0) == CURLUE_OK)
      curl_url_get(bare.get(), CURLUPART_PORT, &defaultPort, CURLU_DEFAULT_PORT);
    const std::unique_ptr<char, PartDeleter> ownedDefault{defaultPort};
    if (defaultPort == nullptr || std::string(defaultPort) != port.get()) host += ":" + std::string(port.get());
  }
  where = host;
  return true;
}
