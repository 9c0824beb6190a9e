//===- musicbrainz/https_transport_winhttp.h - HTTPS through WinHTTP -*- C++ -*-===//
//
// The HTTPS transport on Windows' own HTTP client, WinHTTP:
// - the proxy: the one the environment names as libcurl reads it
//   (https_proxy, HTTPS_PROXY, all_proxy or ALL_PROXY, as
//   "[http://][user:password@]host[:port]"; no_proxy or NO_PROXY exempting
//   hosts and their domains, "*" all); otherwise the
//   system's: WinHTTP's automatic proxy (Windows 8.1 and later), else the
//   user's Internet settings when they name a proxy, else WinHTTP's own
//   setting (netsh winhttp). A proxy script of the Internet settings is not
//   run on Windows 7;
// - certificates: Windows' certificate store, verified by WinHTTP; a CA
//   file of the request cannot replace that store and is refused (Failed);
// - redirects: followed by WinHTTP (5 at most) from HTTPS to HTTPS only;
//   one to HTTP ends the request as NotHttps;
// - time-outs: the connection's (name lookup included) and the whole
//   request's, kept by this thread's own wait;
// - the User-Agent header of the request is WinHTTP's agent text; the
//   other headers are sent as given.
//
// WinHTTP runs asynchronously and this thread waits for each step in
// slices of 50 ms, looking between them whether its blocking work has been
// cancelled (brisko::platform::CurrentThreadCancelled); if so, or when the time is
// up, it closes the request, which ends whatever WinHTTP was doing.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "musicbrainz/https_transport.h"

class CWinHttpHttpsTransport final : public CHttpsTransport {
public:
  HttpsResponse Get(const HttpsRequest& request) override;
};

// What a WinHTTP error code (ERROR_WINHTTP_...) means for the source: the
// one table from WinHTTP's codes to the transport's.
TransportResult TransportResultFromWinHttpError(unsigned long error);
