//===- musicbrainz/url_host.h - The host of an address -*- C++ -*-===//
//
// The host part of a URL, read by the system's own URL parser: libcurl's
// (url_host_curl.cpp), WinHttpCrackUrl on Windows (url_host_winhttp.cpp).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>

// The host of `url` ("musicbrainz.org" of "https://musicbrainz.org/ws"),
// as the parser gives it; false, with `host` untouched, when `url` is not
// an absolute URL with a host.
bool UrlHost(const std::string& url, std::string& host);

// The host with the port the URL names, "127.0.0.1:8443" of
// "https://127.0.0.1:8443/ws", or the host alone where the port is the
// scheme's own; false, with `where` untouched, as UrlHost.
bool UrlHostAndPort(const std::string& url, std::string& where);
