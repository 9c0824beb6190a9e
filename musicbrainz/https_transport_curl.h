//===- musicbrainz/https_transport_curl.h - HTTPS through libcurl -*- C++ -*-===//
//
// The HTTPS transport on libcurl (built against OpenSSL): HTTP/2 where the
// server offers it, the system's certificate store, proxies from the
// environment. libcurl itself honours https_proxy, HTTPS_PROXY, all_proxy
// and no_proxy; SSL_CERT_FILE and SSL_CERT_DIR, which libcurl leaves to its
// command-line tool, are honoured here as OpenSSL's own default paths honour
// them: the file replaces the default bundle, the directory (or a
// ':'-separated list) the default directory. A caFile of the request
// replaces both.
//
// A transfer runs on the calling thread; every 50 ms at most (and at every
// progress report of libcurl) it looks whether the thread's blocking work
// has been cancelled, and ends at once if so.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "musicbrainz/https_transport.h"
#include "platform/cancel/blocking_cancel.h"

class CCurlHttpsTransport final : public CHttpsTransport {
public:
  // `threadCancelled` says whether the calling thread's work was cancelled:
  // the program's own cancel token, handed over by the program when this
  // transport lives in a module of its own (curl_module.h), since a module
  // holds no cancel token of its own.
  explicit CCurlHttpsTransport(bool (*threadCancelled)() = &brisko::platform::CurrentThreadCancelled);
  HttpsResponse Get(const HttpsRequest& request) override;

private:
  bool (*m_threadCancelled)();
};

// What a libcurl result code (CURLcode) means for the source: the one table
// from libcurl's codes to the transport's.
TransportResult TransportResultFromCurlCode(int curlCode);
