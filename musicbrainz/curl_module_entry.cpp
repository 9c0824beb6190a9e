//===- musicbrainz/curl_module_entry.cpp - What the libcurl module offers -===//
//
// The entry points of brisko_curl.so (curl_module.h); the module's other
// symbols stay its own.
//
//===----------------------------------------------------------------------===//
#include "musicbrainz/curl_module.h"
#include "musicbrainz/https_transport_curl.h"
#include "musicbrainz/url_host.h"
#include <type_traits>

extern "C" __attribute__((visibility("default"))) CHttpsTransport* BriskoCurlTransportNew(
    bool (*threadCancelled)()) {
  return new CCurlHttpsTransport(threadCancelled);
}

extern "C" __attribute__((visibility("default"))) bool BriskoCurlUrlHost(const std::string& url,
                                                                         std::string& host) {
  return UrlHost(url, host);
}

extern "C" __attribute__((visibility("default"))) bool BriskoCurlUrlHostAndPort(
    const std::string& url, std::string& where) {
  return UrlHostAndPort(url, where);
}

// Each has the type the program calls them through.
static_assert(std::is_same_v<decltype(&BriskoCurlTransportNew), BriskoCurlTransportNewFn>);
static_assert(std::is_same_v<decltype(&BriskoCurlUrlHost), BriskoCurlUrlHostFn>);
static_assert(std::is_same_v<decltype(&BriskoCurlUrlHostAndPort), BriskoCurlUrlHostAndPortFn>);
