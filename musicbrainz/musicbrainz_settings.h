//===- musicbrainz/musicbrainz_settings.h - Settings of the source -*- C++ -*-===//
//
// What the MusicBrainz source can be told, with its defaults: the service's
// address, the certificates to trust, the User-Agent and the time-outs. The
// defaults live here once; the settings file and the environment only
// replace what they name.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "musicbrainz/https_transport.h"

// "Brisko/<version> ( <home page> )": the service wants each client to say
// who it is and where to find out more.
std::string MusicBrainzUserAgent();

struct MusicBrainzSettings {
  // The service's root; the lookup adds "/ws/2/discid/...". Only https
  // addresses are taken.
  std::string url = "https://musicbrainz.org";
  // A PEM bundle of the certificates to trust, in place of the system's;
  // empty: the system's store (or SSL_CERT_FILE / SSL_CERT_DIR). Windows
  // trusts only its own store: there a bundle fails the lookup.
  std::string caFile;
  std::string userAgent = MusicBrainzUserAgent();
  // The proxy to the service, decided for its host.
  HttpsProxy proxy;
  // How long making the connection (TLS handshake included) may take.
  std::uint32_t connectTimeoutMs = kHttpsConnectTimeoutMs;
  // How long the whole request may take, connection included.
  std::uint32_t timeoutMs = kHttpsRequestTimeoutMs;
};

// The largest answer taken; anything bigger is malformed. A release with
// a hundred tracks and long credits stays far below it.
inline constexpr std::size_t kMusicBrainzMaxAnswer = 4u << 20;

// The service's rate limit for a client: one request a second.
inline constexpr std::uint32_t kMusicBrainzRequestIntervalMs = 1000;
