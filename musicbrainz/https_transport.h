//===- musicbrainz/https_transport.h - One HTTPS GET, behind a seam -*- C++ -*-===//
//
// The source asks one question over HTTPS; what carries it sits behind
// this interface, so that tests hand in canned answers and another system
// can bring its own carrier. The system's carrier rests on libcurl
// (https_transport_curl.cpp), on Windows on WinHTTP
// (https_transport_winhttp.cpp).
//
// A transport must:
// - speak HTTPS only and verify the server's certificate and host name;
// - follow no redirect: a 3xx answer comes back as it is, its Location as
//   an absolute address in `location` (redirect_chain.h follows it, on the
//   rate limit); a Location outside HTTPS ends the request as NotHttps;
// - stop taking the body beyond `maxBodyBytes`;
// - end within a fraction of a second when the calling thread's blocking
//   work is cancelled (brisko::platform::CurrentThreadCancelled).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// How long making the connection (TLS handshake included) may take, and
// the whole request, unless the request says otherwise.
inline constexpr std::uint32_t kHttpsConnectTimeoutMs = 5000;
inline constexpr std::uint32_t kHttpsRequestTimeoutMs = 15000;

// The proxy a request goes through, as the program decided it once from its
// settings and the environment (app/settings/proxy_environment.h): a carrier reads no
// proxy variable of its own.
struct HttpsProxy {
  enum class Kind {
    System, // none named: the system's own (Windows' Internet settings), or direct
    Direct, // no_proxy exempts the host: never a proxy
    Named,  // the HTTP proxy below, reached with CONNECT
  };
  Kind kind = Kind::System;
  std::string host; // a name or an address (an IPv6 one without brackets)
  std::uint16_t port = 80;
  // Basic credentials; an empty user sends none.
  std::string user;
  std::string password;
};

struct HttpsRequest {
  std::string url;
  HttpsProxy proxy;
  std::vector<std::string> headers;  // "Name: value", sent as given
  std::string caFile;                // empty: the system's store
  std::uint32_t connectTimeoutMs = kHttpsConnectTimeoutMs;
  std::uint32_t timeoutMs = kHttpsRequestTimeoutMs; // the whole request
  // The most body bytes taken (after any content encoding is undone); a
  // longer body ends the transfer as TooLarge.
  std::size_t maxBodyBytes = 4u << 20;
};

enum class TransportResult {
  Answered,            // an HTTP answer came whole; see `status`
  HostNotFound,        // the server's (or the proxy's) name did not resolve
  ConnectionFailed,    // refused, unreachable, or the TLS handshake failed
  CertificateRefused,  // the server's certificate is not trusted or not its name's
  TimedOut,            // the connection or the answer took too long
  ClosedEarly,         // the connection ended before the answer was whole
  TooLarge,            // the body exceeded maxBodyBytes
  NotHttps,            // the address, or a redirect's Location, left HTTPS
  Cancelled,           // the calling thread's blocking work was cancelled
  Failed,              // anything else; `detail` says what
};

struct HttpsResponse {
  TransportResult result = TransportResult::Failed;
  long status = 0;       // the HTTP status, when Answered
  std::string body;
  std::string detail;    // the carrier's own words for a failure
  // Of a 3xx answer: where its Location points, as an absolute address.
  std::string location;
};

class CHttpsTransport {
public:
  virtual ~CHttpsTransport() = default;
  // Sends the GET and waits for its answer, on the calling thread.
  virtual HttpsResponse Get(const HttpsRequest& request) = 0;
};

// The carrier of this system: libcurl's, on Windows WinHTTP's. Each source
// file of a carrier defines it; the build links one.
std::unique_ptr<CHttpsTransport> MakeSystemHttpsTransport();
