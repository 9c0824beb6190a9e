//===- app/proxy_environment.h - The HTTP proxy of the environment -*- C++ -*-===//
//
// The proxy variables that Linux tools share: http_proxy (or HTTP_PROXY) of
// the form "http://[user[:password]@]host[:port][/]", and no_proxy (or
// NO_PROXY), a comma-separated list of host names or domain suffixes that go
// direct ("*" for every host). Pure functions over the variables' text, so
// that the decision for each server is data a lookup can carry along.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ProxyAddress {
  std::string host;
  std::int32_t port = 80;
  std::string user;     // percent-decoded
  std::string password; // percent-decoded
};

// Parses a proxy URL of the form above. FALSE, with `proxy` untouched, for
// any other scheme, an empty host, a port outside 1 to 65535, anything but
// "/" behind the port, or a broken percent escape.
bool ParseProxyUrl(std::string_view url, ProxyAddress& proxy);

// What a proxy URL must look like, for messages about a malformed one.
inline constexpr const char* kProxyUrlForm = "http://[user[:password]@]host[:port][/]";

// The entries of a no_proxy list: blanks trimmed, empty entries dropped,
// letters in lower case, a leading "*." or "." and brackets around an
// address removed.
std::vector<std::string> ParseNoProxy(std::string_view list);

// Whether a request for `host` goes direct under the no_proxy entries: an
// entry "*" exempts every host, any other entry the host of that name and
// every host in its domain ("example.org" exempts "cddb.example.org").
bool ProxyExempts(const std::vector<std::string>& noProxy, std::string_view host);
