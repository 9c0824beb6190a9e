//===- musicbrainz/url_host_curl.cpp - The host of an address, by libcurl -===//
#include "musicbrainz/url_host.h"

#include <curl/curl.h>

#include <memory>

namespace {

// Parses the address in a libcurl URL handle and copies out the host, with libcurl's own functions
// freeing both.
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
  // Flags of 0 allow no default scheme, so "musicbrainz.org" alone is refused.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK ||
      curl_url_get(url.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK)
    return false;
  // Owned before the copy, which may throw.
  const std::unique_ptr<char, PartDeleter> owned{part};
  host = owned.get();
  return true;
}

bool UrlHostAndPort(const std::string& text, std::string& where) {
  std::string host;
  if (!UrlHost(text, host)) return false;
  const std::unique_ptr<CURLU, UrlDeleter> url{curl_url()};
  char* part = nullptr;
  // A URL that names no port gives none, and so does one that names the
  // scheme's own ("https://host:443" is no news).
  if (url && curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) == CURLUE_OK &&
      curl_url_get(url.get(), CURLUPART_PORT, &part, CURLU_NO_DEFAULT_PORT) == CURLUE_OK) {
    const std::unique_ptr<char, PartDeleter> port{part};
    host += ":" + std::string(port.get());
  }
  where = host;
  return true;
}
