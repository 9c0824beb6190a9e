//===- musicbrainz/https_transport_curl.cpp - HTTPS through libcurl -------===//
//
// One easy handle per request, driven through a multi handle by this
// thread, so that the wait for the network can be cut into short polls:
// curl_easy_perform waits up to a second between looks at its callbacks,
// too long for a window that is closing. Every handle and list is owned by
// a unique_ptr, so each way out frees them.
//
//===----------------------------------------------------------------------===//
#include "musicbrainz/https_transport_curl.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>


namespace {

// How long one wait for the network lasts before the thread looks again
// whether its work has been cancelled.
constexpr int kCancelPollMs = 50;

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Removes the easy handle from the multi handle before either is cleaned up
// (declared after both, so it goes first).
class CMultiMembership {
public:
  CMultiMembership(CURLM* multi, CURL* easy) : m_multi{multi}, m_easy{easy} {
    m_added = curl_multi_add_handle(multi, easy) == CURLM_OK;
  }
  ~CMultiMembership() {
    if (m_added) curl_multi_remove_handle(m_multi, m_easy);
  }
  CMultiMembership(const CMultiMembership&) = delete;
  CMultiMembership& operator=(const CMultiMembership&) = delete;
  bool added() const { return m_added; }

private:
  CURLM* m_multi;
  CURL* m_easy;
  bool m_added = false;
};

struct Transfer {
  bool (*threadCancelled)() = nullptr;
  std::string body;
  std::size_t limit = 0;
  bool tooLarge = false;
  bool cancelled = false;
};

std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->limit) {
    transfer->tooLarge = true;
    return 0; // ends the transfer with CURLE_WRITE_ERROR
  }
  transfer->body.append(data, bytes);
  return bytes;
}

int LookForCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  if (transfer->threadCancelled()) transfer->cancelled = true;
  return transfer->cancelled ? 1 : 0; // nonzero: CURLE_ABORTED_BY_CALLBACK
}

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// libcurl wants one global initialisation before any handle exists.
void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The proxy as the program decided it, and nothing of the environment:
// with CURLOPT_PROXY and CURLOPT_NOPROXY set, libcurl reads neither
// https_proxy nor no_proxy itself ("" is no proxy and no exemption). An
// http:// proxy carries an https:// request through CONNECT. libcurl keeps
// its own copies of the strings set.
void SetProxy(CURL* handle, const HttpsProxy& proxy) {
  curl_easy_setopt(handle, CURLOPT_NOPROXY, "");
  if (proxy.kind != HttpsProxy::Kind::Named || proxy.host.empty()) {
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    return;
  }
  const bool ipv6 = proxy.host.find(':') != std::string::npos;
  const std::string url = "http://" + (ipv6 ? "[" + proxy.host + "]" : proxy.host) + ":" + std::to_string(proxy.port);
  curl_easy_setopt(handle, CURLOPT_PROXY, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
  if (proxy.user.empty()) return;
  // Basic alone, so that the credentials go with the first CONNECT.
  curl_easy_setopt(handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
  curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, proxy.user.c_str());
  curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
}

} // namespace

TransportResult TransportResultFromCurlCode(int code) {
  switch (static_cast<CURLcode>(code)) {
  case CURLE_OK:
    return TransportResult::Answered;
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY:
    return TransportResult::HostNotFound;
  case CURLE_COULDNT_CONNECT:
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_SEND_ERROR:
    return TransportResult::ConnectionFailed;
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_ISSUER_ERROR:
    return TransportResult::CertificateRefused;
  case CURLE_OPERATION_TIMEDOUT:
    return TransportResult::TimedOut;
  case CURLE_RECV_ERROR:
  case CURLE_GOT_NOTHING:
  case CURLE_PARTIAL_FILE:
  case CURLE_HTTP2:
  case CURLE_HTTP2_STREAM:
    return TransportResult::ClosedEarly;
  case CURLE_FILESIZE_EXCEEDED:
    return TransportResult::TooLarge;
  case CURLE_UNSUPPORTED_PROTOCOL:
    return TransportResult::NotHttps;
  case CURLE_ABORTED_BY_CALLBACK:
    return TransportResult::Cancelled;
  default:
    return TransportResult::Failed;
  }
}

CCurlHttpsTransport::CCurlHttpsTransport(bool (*threadCancelled)()) : m_threadCancelled{threadCancelled} {
  InitialiseCurlOnce();
}

HttpsResponse CCurlHttpsTransport::Get(const HttpsRequest& request) {
  HttpsResponse response;
  if (m_threadCancelled()) {
    response.result = TransportResult::Cancelled;
    return response;
  }
  const std::unique_ptr<CURL, EasyDeleter> easy{curl_easy_init()};
  const std::unique_ptr<CURLM, MultiDeleter> multi{curl_multi_init()};
  std::unique_ptr<curl_slist, ListDeleter> headers;
  bool headersWhole = true;
  for (const std::string& header : request.headers) {
    // On failure the list is left as it was, still owned here.
    curl_slist* longer = curl_slist_append(headers.get(), header.c_str());
    if (longer == nullptr) {
      headersWhole = false;
      break;
    }
    (void)headers.release(); // `longer` is the same list, grown
    headers.reset(longer);
  }
  if (!easy || !multi || !headersWhole) {
    response.detail = "libcurl could not start a transfer";
    return response;
  }

  Transfer transfer;
  transfer.threadCancelled = m_threadCancelled;
  transfer.limit = request.maxBodyBytes;
  char error[CURL_ERROR_SIZE] = {};
  CURL* handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  // HTTPS only. A redirect is not followed here (the rate limit counts each
  // request of a chain): its Location comes back with the 3xx answer.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.caFile.empty()) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, request.caFile.c_str());
    curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
  } else {
    if (const char* file = NonEmptyEnv("SSL_CERT_FILE")) curl_easy_setopt(handle, CURLOPT_CAINFO, file);
    if (const char* dir = NonEmptyEnv("SSL_CERT_DIR")) curl_easy_setopt(handle, CURLOPT_CAPATH, dir);
  }
  SetProxy(handle, request.proxy);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
  // Signals are the process's, and this runs on a worker thread.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // Every encoding libcurl can undo; the limit counts the bytes undone.
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, TakeBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, LookForCancel);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);

  CMultiMembership membership{multi.get(), handle};
  if (!membership.added()) {
    response.detail = "libcurl could not start a transfer";
    return response;
  }
  CURLcode code = CURLE_OK;
  for (int running = 1;;) {
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      code = CURLE_FAILED_INIT;
      while (const CURLMsg* message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == handle) code = message->data.result;
      break;
    }
    if (m_threadCancelled()) {
      transfer.cancelled = true;
      break;
    }
    if (curl_multi_poll(multi.get(), nullptr, 0, kCancelPollMs, nullptr) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
  }

  if (transfer.cancelled) {
    response.result = TransportResult::Cancelled;
    return response;
  }
  if (transfer.tooLarge) {
    response.result = TransportResult::TooLarge;
    return response;
  }
  response.result = TransportResultFromCurlCode(code);
  if (response.result != TransportResult::Answered) {
    response.detail = error[0] != '\0' ? error : curl_easy_strerror(code);
    return response;
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
  // libcurl resolves a relative Location against the request's address.
  const char* location = nullptr;
  if (response.status >= 300 && response.status < 400 &&
      curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr) {
    response.location = location;
    if (curl_strnequal(location, "https://", 8) == 0) {
      response.result = TransportResult::NotHttps;
      response.detail = "a redirect to " + response.location;
      response.location.clear();
      return response;
    }
  }
  response.body = std::move(transfer.body);
  return response;
}
