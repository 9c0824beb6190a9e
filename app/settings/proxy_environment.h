//===- app/settings/proxy_environment.h - The HTTP proxy of the environment -*- C++ -*-===//
//
// The proxy variables that Linux tools share: http_proxy (or HTTP_PROXY) of
// the form "http://[user[:password]@]host[:port][/]", and no_proxy (or
// NO_PROXY), a comma-separated list of what goes direct, read as curl reads
// it: host names and domain suffixes, addresses and address ranges in CIDR
// form ("127.0.0.0/8", "::1/128"), any of them with a port that is not
// looked at, and "*" for every host. Pure functions over the variables'
// text, so that the decision for each server is data a lookup can carry
// along.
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
// letters in lower case; a leading "*." or ".", a trailing ".", a port and
// brackets around an address removed; the prefix length of a range kept
// ("[::1]/128" gives "::1/128").
std::vector<std::string> ParseNoProxy(std::string_view list);

// Whether a request for `host` goes direct under the no_proxy entries: an
// entry "*" exempts every host; a name, the host of that name and every host
// in its domain ("example.org" exempts "cddb.example.org"); an address or a
// range, a host written as an address in it (an IPv6 host without
// brackets). A name is never resolved to decide.
bool ProxyExempts(const std::vector<std::string>& noProxy, std::string_view host);
