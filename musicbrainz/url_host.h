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
