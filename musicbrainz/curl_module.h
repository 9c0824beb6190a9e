//===- musicbrainz/curl_module.h - The libcurl part, loaded when first needed -*- C++ -*-===//
//
// On Linux the HTTPS transport and the URL parser rest on libcurl, which
// brings a TLS library, Kerberos, LDAP and SSH with it: they live in a
// module of their own (brisko_curl.so), loaded by the first MusicBrainz
// lookup, so that a CDDB lookup from the command line loads none of them.
// The module is built from the same compiler and library as the program:
// the two share C++ types across these entry points.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>

#include "musicbrainz/https_transport.h"

#define BRISKO_CURL_MODULE "brisko_curl.so"

// A new libcurl transport that asks `threadCancelled` for the program's
// cancel token; the caller owns it.
using BriskoCurlTransportNewFn = CHttpsTransport* (*)(bool (*threadCancelled)());
#define BRISKO_CURL_TRANSPORT_NEW "BriskoCurlTransportNew"

// UrlHost (url_host.h) through libcurl's URL parser.
using BriskoCurlUrlHostFn = bool (*)(const std::string& url, std::string& host);
#define BRISKO_CURL_URL_HOST "BriskoCurlUrlHost"

// UrlHostAndPort (url_host.h) through libcurl's URL parser.
using BriskoCurlUrlHostAndPortFn = bool (*)(const std::string& url, std::string& where);
#define BRISKO_CURL_URL_HOST_AND_PORT "BriskoCurlUrlHostAndPort"
