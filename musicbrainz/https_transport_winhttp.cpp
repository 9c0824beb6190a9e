//===- musicbrainz/https_transport_winhttp.cpp - HTTPS through WinHTTP ----===//
//
// One session, connection and request per Get, each HINTERNET owned by a
// unique_ptr. The request runs in WinHTTP's asynchronous mode: its
// callback records what completed in a state object and signals an event
// this thread waits on. The state (and the read buffer WinHTTP writes into)
// is shared between this thread and the request: the request's share ends
// with its last callback (HANDLE_CLOSING), so a Get that leaves early,
// cancelled or timed out, leaves nothing WinHTTP could still touch.
//
//===----------------------------------------------------------------------===//
#include "musicbrainz/https_transport_winhttp.h"

#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <cwctype>
#include <optional>
#include <vector>

#include "platform/system/wide_text.h"
#include "platform/cancel/blocking_cancel.h"

namespace {

using brisko::platform::Utf8FromWide;
using brisko::platform::WideFromUtf8;

// How long one wait for WinHTTP lasts before the thread looks again
// whether its work has been cancelled.
constexpr DWORD kCancelPollMs = 50;
constexpr DWORD kReadChunk = 64 * 1024;

struct InternetDeleter {
  void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetDeleter>;

struct EventDeleter {
  void operator()(void* event) const { CloseHandle(event); }
};

// What the request's callback tells this thread. Written by the callback
// before it signals `done`; read here after the wait for `done`.
struct RequestState {
  std::unique_ptr<void, EventDeleter> done{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  DWORD completed = 0;       // the WINHTTP_CALLBACK_STATUS_... of the last step
  DWORD error = 0;           // of a REQUEST_ERROR
  DWORD secureFailure = 0;   // WINHTTP_CALLBACK_STATUS_FLAG_... of a SECURE_FAILURE
  DWORD bytesRead = 0;       // of a READ_COMPLETE
  std::vector<char> buffer = std::vector<char>(kReadChunk);
};
using SharedState = std::shared_ptr<RequestState>;

void CALLBACK OnRequestStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD infoLength) {
  auto* share = reinterpret_cast<SharedState*>(context);
  if (share == nullptr) return;
  RequestState& state = **share;
  switch (status) {
  case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
  case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
    break;
  case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
    state.bytesRead = infoLength;
    break;
  case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
    state.error = static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError;
    break;
  case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
    if (info != nullptr && infoLength >= sizeof(DWORD)) state.secureFailure = *static_cast<DWORD*>(info);
    return; // a REQUEST_ERROR follows
  case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
    delete share; // the request's last word: its share of the state ends
    return;
  default:
    return;
  }
  state.completed = status;
  SetEvent(state.done.get());
}

enum class WaitEnd { Signalled, Cancelled, TimedOut };

// Waits for the request's next step until `deadline` (GetTickCount64),
// looking for the thread's cancel every kCancelPollMs.
WaitEnd WaitForStep(const RequestState& state, ULONGLONG deadline) {
  for (;;) {
    if (brisko::platform::CurrentThreadCancelled()) return WaitEnd::Cancelled;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return WaitEnd::TimedOut;
    const DWORD slice = static_cast<DWORD>(std::min<ULONGLONG>(kCancelPollMs, deadline - now));
    if (WaitForSingleObject(state.done.get(), slice) == WAIT_OBJECT_0) return WaitEnd::Signalled;
  }
}

std::string ErrorText(DWORD error) {
  char text[64];
  std::snprintf(text, sizeof text, "WinHTTP error %lu", static_cast<unsigned long>(error));
  return text;
}

// The proxy as the program decided it, in WinHTTP's form: "host:port",
// an IPv6 host in brackets.
std::wstring ProxyServer(const HttpsProxy& proxy) {
  const std::wstring host = WideFromUtf8(proxy.host);
  const bool ipv6 = host.find(L':') != std::wstring::npos;
  return (ipv6 ? L"[" + host + L"]" : host) + L":" + std::to_wstring(proxy.port);
}

struct IeProxyConfig {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  IeProxyConfig() {
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) config = {};
  }
  ~IeProxyConfig() {
    for (LPWSTR text : {config.lpszAutoConfigUrl, config.lpszProxy, config.lpszProxyBypass})
      if (text != nullptr) GlobalFree(text);
  }
  IeProxyConfig(const IeProxyConfig&) = delete;
  IeProxyConfig& operator=(const IeProxyConfig&) = delete;
};

// The session, with the proxy the program decided on, or none, or (when
// neither the settings nor the environment named any) the system's.
InternetHandle OpenSession(const std::wstring& agent, const HttpsProxy& proxy) {
  const wchar_t* agentText = agent.empty() ? nullptr : agent.c_str();
  if (proxy.kind == HttpsProxy::Kind::Direct ||
      (proxy.kind == HttpsProxy::Kind::Named && proxy.host.empty()))
    return InternetHandle{WinHttpOpen(agentText, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                      WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC)};
  if (proxy.kind == HttpsProxy::Kind::Named) {
    // The decision was made for this host: nothing for WinHTTP to bypass.
    const std::wstring server = ProxyServer(proxy);
    return InternetHandle{WinHttpOpen(agentText, WINHTTP_ACCESS_TYPE_NAMED_PROXY, server.c_str(),
                                      WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC)};
  }
  // Windows 8.1 and later find the system's proxy themselves, script and
  // all; Windows 7 refuses the access type.
  InternetHandle session{WinHttpOpen(agentText, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                     WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC)};
  if (session) return session;
  const IeProxyConfig ie;
  if (ie.config.lpszProxy != nullptr && *ie.config.lpszProxy != L'\0')
    return InternetHandle{WinHttpOpen(agentText, WINHTTP_ACCESS_TYPE_NAMED_PROXY, ie.config.lpszProxy,
                                      ie.config.lpszProxyBypass != nullptr ? ie.config.lpszProxyBypass
                                                                           : WINHTTP_NO_PROXY_BYPASS,
                                      WINHTTP_FLAG_ASYNC)};
  return InternetHandle{WinHttpOpen(agentText, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC)};
}

bool IsUserAgent(std::string_view header) {
  constexpr std::string_view kName = "user-agent:";
  if (header.size() < kName.size()) return false;
  for (std::size_t i = 0; i < kName.size(); ++i)
    if (static_cast<char>(std::tolower(static_cast<unsigned char>(header[i]))) != kName[i]) return false;
  return true;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

bool StartsWithHttps(std::wstring_view url) {
  constexpr std::wstring_view kHttps = L"https://";
  if (url.size() < kHttps.size()) return false;
  for (std::size_t i = 0; i < kHttps.size(); ++i)
    if (towlower(url[i]) != kHttps[i]) return false;
  return true;
}

// A Location as an absolute address: as it is when it names its scheme,
// else on the request's own server (`origin`, "https://host[:port]") and,
// for a path that does not start at the root, beside the request's path
// `object`. Empty when it names a scheme other than HTTPS.
std::wstring AbsoluteLocation(const std::wstring& location, const std::wstring& origin, const std::wstring& object) {
  if (StartsWithHttps(location)) return location;
  const std::size_t colon = location.find(L':');
  if (colon != std::wstring::npos && location.find_first_of(L"/?#") > colon) return {};
  if (location.compare(0, 2, L"//") == 0) return L"https:" + location;
  if (!location.empty() && location[0] == L'/') return origin + location;
  const std::wstring path = object.substr(0, object.find_first_of(L"?#"));
  return origin + path.substr(0, path.rfind(L'/') + 1) + location;
}

std::wstring QueryText(HINTERNET request, DWORD info) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size, WINHTTP_NO_HEADER_INDEX))
    return {};
  text.resize(size / sizeof(wchar_t));
  return text;
}

HttpsResponse Failure(TransportResult result, std::string detail = {}) {
  HttpsResponse response;
  response.result = result;
  response.detail = std::move(detail);
  return response;
}

HttpsResponse FailureOfError(DWORD error) {
  return Failure(TransportResultFromWinHttpError(error), ErrorText(error));
}

} // namespace

TransportResult TransportResultFromWinHttpError(unsigned long error) {
  switch (error) {
  case ERROR_SUCCESS:
    return TransportResult::Answered;
  case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    return TransportResult::HostNotFound;
  case ERROR_WINHTTP_CANNOT_CONNECT:
  case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
  case ERROR_WINHTTP_LOGIN_FAILURE:
    return TransportResult::ConnectionFailed;
  case ERROR_WINHTTP_SECURE_FAILURE:
  case ERROR_WINHTTP_SECURE_INVALID_CA:
  case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
  case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
  case ERROR_WINHTTP_SECURE_INVALID_CERT:
  case ERROR_WINHTTP_SECURE_CERT_REVOKED:
  case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
    return TransportResult::CertificateRefused;
  case ERROR_WINHTTP_TIMEOUT:
    return TransportResult::TimedOut;
  case ERROR_WINHTTP_CONNECTION_ERROR:
  case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
    return TransportResult::ClosedEarly;
  case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
  // A redirect WinHTTP would not follow (none is followed here).
  case ERROR_WINHTTP_REDIRECT_FAILED:
    return TransportResult::NotHttps;
  case ERROR_WINHTTP_OPERATION_CANCELLED:
    return TransportResult::Cancelled;
  default:
    return TransportResult::Failed;
  }
}

std::unique_ptr<CHttpsTransport> MakeSystemHttpsTransport() { return std::make_unique<CWinHttpHttpsTransport>(); }

HttpsResponse CWinHttpHttpsTransport::Get(const HttpsRequest& request) {
  if (brisko::platform::CurrentThreadCancelled()) return Failure(TransportResult::Cancelled);
  const ULONGLONG deadline = GetTickCount64() + request.timeoutMs;
  if (!request.caFile.empty())
    return Failure(TransportResult::Failed,
                   "a CA file is not taken on Windows; the certificate belongs in the Windows certificate store");

  const std::wstring url = WideFromUtf8(request.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (url.empty() || !WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) {
    const DWORD error = GetLastError();
    if (error == ERROR_WINHTTP_UNRECOGNIZED_SCHEME) return Failure(TransportResult::NotHttps, request.url);
    return Failure(TransportResult::Failed, "not a URL: " + request.url);
  }
  if (parts.nScheme != INTERNET_SCHEME_HTTPS) return Failure(TransportResult::NotHttps, request.url);
  const std::wstring host{parts.lpszHostName, parts.dwHostNameLength};
  std::wstring object{parts.lpszUrlPath, parts.dwUrlPathLength};
  object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (object.empty()) object = L"/";

  std::wstring agent;
  std::wstring headers;
  for (const std::string& header : request.headers) {
    if (IsUserAgent(header)) {
      agent = WideFromUtf8(Trimmed(std::string_view{header}.substr(std::string_view{"User-Agent:"}.size())));
      continue;
    }
    headers += WideFromUtf8(header) + L"\r\n";
  }

  const InternetHandle session = OpenSession(agent, request.proxy);
  if (!session) return FailureOfError(GetLastError());
  // WinHTTP keeps each time-out for one step; the whole request's is this
  // thread's deadline.
  const int connectMs = static_cast<int>(std::min<std::uint32_t>(request.connectTimeoutMs, 0x7fffffff));
  const int stepMs = static_cast<int>(std::min<std::uint32_t>(request.timeoutMs, 0x7fffffff));
  WinHttpSetTimeouts(session.get(), connectMs, connectMs, stepMs, stepMs);
  // No redirect is followed here (the rate limit counts each request of a
  // chain): a 3xx answer comes back with its Location.
  DWORD redirectPolicy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(session.get(), WINHTTP_OPTION_REDIRECT_POLICY, &redirectPolicy, sizeof redirectPolicy);

  const InternetHandle connection{WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0)};
  if (!connection) return FailureOfError(GetLastError());
  // No certificate flags: WinHTTP verifies the chain against Windows'
  // store and the name against the host, and refuses on any fault.
  const InternetHandle handle{WinHttpOpenRequest(connection.get(), L"GET", object.c_str(), nullptr,
                                                 WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                 WINHTTP_FLAG_SECURE)};
  if (!handle) return FailureOfError(GetLastError());
  HINTERNET requestHandle = handle.get();
  if (request.proxy.kind == HttpsProxy::Kind::Named && !request.proxy.user.empty()) {
    std::wstring user = WideFromUtf8(request.proxy.user);
    std::wstring password = WideFromUtf8(request.proxy.password);
    WinHttpSetOption(requestHandle, WINHTTP_OPTION_PROXY_USERNAME, user.data(),
                     static_cast<DWORD>(user.size()));
    WinHttpSetOption(requestHandle, WINHTTP_OPTION_PROXY_PASSWORD, password.data(),
                     static_cast<DWORD>(password.size()));
  }

  const SharedState state = std::make_shared<RequestState>();
  if (!state->done) return Failure(TransportResult::Failed, "no event for WinHTTP");
  if (WinHttpSetStatusCallback(requestHandle, OnRequestStatus,
                               WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_SECURE_FAILURE |
                                   WINHTTP_CALLBACK_FLAG_HANDLES,
                               0) == WINHTTP_INVALID_STATUS_CALLBACK)
    return FailureOfError(GetLastError());
  // The request's share of the state, given back in HANDLE_CLOSING.
  auto share = std::make_unique<SharedState>(state);
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(share.get());
  if (!WinHttpSetOption(requestHandle, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context))
    return FailureOfError(GetLastError());
  (void)share.release();

  // Each step: start it, wait for its completion. A cancel or the deadline
  // leaves with the handles closing, which ends the step in WinHTTP.
  auto finish = [&](BOOL started, DWORD expected) -> std::optional<HttpsResponse> {
    if (!started) return FailureOfError(GetLastError());
    switch (WaitForStep(*state, deadline)) {
    case WaitEnd::Cancelled:
      return Failure(TransportResult::Cancelled);
    case WaitEnd::TimedOut:
      return Failure(TransportResult::TimedOut,
                     "the answer took longer than " + std::to_string(request.timeoutMs) + " ms");
    case WaitEnd::Signalled:
      break;
    }
    if (state->completed == expected) return std::nullopt;
    // A certificate WinHTTP refused, whatever code the error that follows
    // carries; a handshake that failed on its own (the channel error alone)
    // is a failed connection, as its error code says.
    if ((state->secureFailure & ~WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR) != 0)
      return Failure(TransportResult::CertificateRefused, ErrorText(state->error));
    return FailureOfError(state->error);
  };

  if (auto failure = finish(WinHttpSendRequest(requestHandle, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS
                                                                               : headers.c_str(),
                                               headers.empty() ? 0 : static_cast<DWORD>(-1L),
                                               WINHTTP_NO_REQUEST_DATA, 0, 0, 0),
                            WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE))
    return *failure;
  if (auto failure = finish(WinHttpReceiveResponse(requestHandle, nullptr), WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE))
    return *failure;

  HttpsResponse response;
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(requestHandle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
    return FailureOfError(GetLastError());
  // A redirect: where it points, or that it leaves HTTPS.
  if (status >= 300 && status < 400) {
    const std::wstring location = QueryText(requestHandle, WINHTTP_QUERY_LOCATION);
    if (!location.empty()) {
      std::wstring origin = L"https://" + host;
      if (parts.nPort != INTERNET_DEFAULT_HTTPS_PORT) origin += L":" + std::to_wstring(parts.nPort);
      const std::wstring absolute = AbsoluteLocation(location, origin, object);
      if (absolute.empty()) return Failure(TransportResult::NotHttps, Utf8FromWide(location));
      response.location = Utf8FromWide(absolute);
    }
  }

  for (;;) {
    const std::size_t room = request.maxBodyBytes - response.body.size();
    // One byte past the limit is enough to know the body is too long.
    const DWORD want = room < kReadChunk ? static_cast<DWORD>(room + 1) : kReadChunk;
    if (auto failure = finish(WinHttpReadData(requestHandle, state->buffer.data(), want, nullptr),
                              WINHTTP_CALLBACK_STATUS_READ_COMPLETE))
      return *failure;
    if (state->bytesRead == 0) break;
    if (state->bytesRead > room) return Failure(TransportResult::TooLarge);
    response.body.append(state->buffer.data(), state->bytesRead);
  }
  response.result = TransportResult::Answered;
  response.status = static_cast<long>(status);
  return response;
}
