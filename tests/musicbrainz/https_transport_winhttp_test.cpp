//===- tests/musicbrainz/https_transport_winhttp_test.cpp - WinHTTP against the local service -===//
//
// The WinHTTP transport (Windows, run under Wine) against the local service
// (tools/musicbrainz_server.py) over real TLS on loopback.
// winhttp_wine_test.py starts the server with a certificate made at run time
// and names it here (BRISKO_MB_TEST_URL, BRISKO_MB_TEST_CERT, BRISKO_MB_TEST_LOG).
// WinHTTP trusts only Windows' certificate store: the runner runs the
// WinHttpUntrusted tests first, then puts the server's certificate among
// the current user's roots (of the tests' own Wine prefix) with
// wine_trusted_root, runs the others, and takes it out again.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "musicbrainz/https_transport_winhttp.h"
#include "platform/cancel/blocking_cancel.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kSampleId = "_QP7WfNBD95JYTkFYuJqI4Vf5f0-";
constexpr const char* kQuery = "?toc=1+3+62036+150+19157+40795&cdstubs=yes&inc=artist-credits+recordings+isrcs&fmt=json";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>{in}, {}};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Sets a variable of the process's environment (where the transport looks
// for a proxy) for one test, and puts back what was there.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : m_name{name} {
    char old[4096];
    const DWORD size = GetEnvironmentVariableA(name, old, sizeof old);
    m_had = size > 0 && size < sizeof old;
    if (m_had) m_old = old;
    SetEnvironmentVariableA(name, value);
  }
  ~ScopedEnv() { SetEnvironmentVariableA(m_name, m_had ? m_old.c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* m_name;
  bool m_had = false;
  std::string m_old;
};

class WinHttpTransportTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Only the runner knows the server; without it nothing here is checked.
    ASSERT_FALSE(m_url.empty()) << "run by winhttp_wine_test.py, which starts the server";
    ASSERT_FALSE(m_cert.empty());
  }

  HttpsRequest Request(const std::string& path) const {
    HttpsRequest request;
    request.url = m_url + path;
    request.headers = {"User-Agent: Brisko/1.0.2.1 ( https://github.com/brisko/brisko )", "Accept: application/json"};
    return request;
  }
  std::vector<std::string> TakeLog() const {
    std::vector<std::string> lines = Lines(ReadFile(m_log));
    std::ofstream{m_log, std::ios::trunc};
    return lines;
  }
  bool WaitForRequest() const {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
      if (!ReadFile(m_log).empty()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  std::string m_url = Env("BRISKO_MB_TEST_URL");
  std::string m_cert = Env("BRISKO_MB_TEST_CERT");
  std::string m_log = Env("BRISKO_MB_TEST_LOG");
  std::string m_fixture = Env("BRISKO_MB_TEST_FIXTURE");
  std::string m_proxy = Env("BRISKO_MB_TEST_PROXY");
  std::string m_proxyLog = Env("BRISKO_MB_TEST_PROXY_LOG");
};

// Run before the certificate is trusted.
using WinHttpUntrusted = WinHttpTransportTest;

TEST_F(WinHttpUntrusted, RefusesTheServersCertificate) {
  CWinHttpHttpsTransport transport;
  const HttpsResponse response = transport.Get(Request(std::string{"/ws/2/discid/"} + kSampleId + kQuery));
  // Windows reports an untrusted chain as such; Wine as a failed channel.
  EXPECT_TRUE(response.result == TransportResult::CertificateRefused ||
              response.result == TransportResult::ConnectionFailed)
      << static_cast<int>(response.result) << ' ' << response.detail;
  EXPECT_TRUE(TakeLog().empty()) << "the request went out";
}

TEST_F(WinHttpTransportTest, FetchesOverVerifiedHttpsAndSendsTheHeaders) {
  CWinHttpHttpsTransport transport;
  const std::string path = std::string{"/ws/2/discid/"} + kSampleId + kQuery;
  TakeLog();
  const HttpsResponse response = transport.Get(Request(path));
  ASSERT_EQ(response.result, TransportResult::Answered) << response.detail;
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, ReadFile(m_fixture));
  const std::vector<std::string> log = TakeLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "GET " + path + " HTTP/1.1");
  EXPECT_EQ(std::count(log.begin(), log.end(), "User-Agent: Brisko/1.0.2.1 ( https://github.com/brisko/brisko )"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Accept: application/json"), 1);
  {
    SCOPED_TRACE("a CA file cannot stand in for the store, and is not ignored");
    HttpsRequest request = Request(path);
    request.caFile = m_cert;
    EXPECT_EQ(transport.Get(request).result, TransportResult::Failed);
  }
}

TEST_F(WinHttpTransportTest, StatusesLimitsAndHttpsOnly) {
  CWinHttpHttpsTransport transport;
  const struct {
    const char* disc;
    long status;
  } statuses[] = {{"busy", 503}, {"unknown", 404}};
  for (const auto& c : statuses) {
    SCOPED_TRACE(c.disc);
    const HttpsResponse response = transport.Get(Request(std::string{"/ws/2/discid/"} + c.disc + "?fmt=json"));
    ASSERT_EQ(response.result, TransportResult::Answered) << response.detail;
    EXPECT_EQ(response.status, c.status);
  }
  {
    SCOPED_TRACE("an http address");
    HttpsRequest request = Request("/ws/2/discid/x");
    request.url = "http" + request.url.substr(5);
    EXPECT_EQ(transport.Get(request).result, TransportResult::NotHttps);
  }
  {
    SCOPED_TRACE("a redirect to http");
    const HttpsResponse response = transport.Get(Request("/ws/2/discid/away"));
    EXPECT_EQ(response.result, TransportResult::NotHttps) << response.detail;
  }
  {
    // Not followed: each request of a chain takes its own turn of the rate
    // limit (redirect_chain.h).
    SCOPED_TRACE("a redirect to https comes back with its Location made absolute");
    const struct {
      const char* path;
      std::string location;
    } cases[] = {
        {"/ws/2/discid/along", m_url + "/ws/2/discid/" + kSampleId},
        {"/ws/2/discid/beside?fmt=json", m_url + "/ws/2/discid/" + kSampleId + "?fmt=json"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.path);
      const HttpsResponse response = transport.Get(Request(c.path));
      ASSERT_EQ(response.result, TransportResult::Answered) << response.detail;
      EXPECT_EQ(response.status, 301);
      EXPECT_EQ(response.location, c.location);
    }
  }
  {
    SCOPED_TRACE("the limit of the body");
    const std::size_t size = ReadFile(m_fixture).size();
    ASSERT_GT(size, 0u);
    HttpsRequest request = Request(std::string{"/ws/2/discid/"} + kSampleId);
    request.maxBodyBytes = size - 1;
    EXPECT_EQ(transport.Get(request).result, TransportResult::TooLarge);
    request.maxBodyBytes = size;
    EXPECT_EQ(transport.Get(request).result, TransportResult::Answered);
  }
}

// The proxy the program decided on, and nothing of the environment: the
// local proxy tunnels the CONNECT, and its log shows the request came its
// way.
TEST_F(WinHttpTransportTest, TheDecidedProxyCarriesTheRequestAndTheEnvironmentsDoesNot) {
  ASSERT_FALSE(m_proxy.empty());
  const std::string path = std::string{"/ws/2/discid/"} + kSampleId;
  const std::string hostAndPort = m_url.substr(std::string{"https://"}.size());
  const std::uint16_t proxyPort =
      static_cast<std::uint16_t>(std::stoi(m_proxy.substr(m_proxy.rfind(':') + 1)));
  // The environment names the proxy all along: only the decision counts.
  ScopedEnv environment{"https_proxy", m_proxy.c_str()};
  CWinHttpHttpsTransport transport;
  const struct {
    const char* name;
    HttpsProxy::Kind kind;
    bool throughProxy;
  } cases[] = {
      {"named", HttpsProxy::Kind::Named, true},
      {"direct", HttpsProxy::Kind::Direct, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream{m_proxyLog, std::ios::trunc};
    HttpsRequest request = Request(path);
    request.proxy = {c.kind, "127.0.0.1", proxyPort, "alice", "@s;cr,t"};
    const HttpsResponse response = transport.Get(request);
    const std::vector<std::string> log = Lines(ReadFile(m_proxyLog));
    EXPECT_EQ(response.result, TransportResult::Answered) << response.detail;
    if (c.throughProxy) {
      ASSERT_FALSE(log.empty());
      // (Wine's WinHTTP sends no credentials with a CONNECT, asked or not:
      // only the tunnel can be checked here.)
      EXPECT_EQ(log[0], "CONNECT " + hostAndPort + " HTTP/1.1");
    } else {
      EXPECT_TRUE(log.empty());
    }
  }
}

// The server holds the answer for ever: only the cancel can end the request,
// so the result says whether it did (how soon is not something a loaded
// test machine can judge).
TEST_F(WinHttpTransportTest, AHeldAnswerEndsOnTheCancel) {
  TakeLog();
  brisko::platform::BlockingCallCancel cancel;
  auto lookup = std::async(std::launch::async, [&] {
    brisko::platform::BlockingCallScope scope{cancel};
    CWinHttpHttpsTransport transport;
    return transport.Get(Request("/ws/2/discid/held"));
  });
  // The future's destructor waits for the request, which only the cancel
  // ends: a failed ASSERT below must cancel too, or the test never returns.
  // Declared after the future, so it cancels before the future waits.
  struct CancelOnExit {
    brisko::platform::BlockingCallCancel& cancel;
    ~CancelOnExit() { cancel.Cancel(); }
  } cancelOnExit{cancel};
  ASSERT_TRUE(WaitForRequest()) << "the request never arrived";
  ASSERT_EQ(lookup.wait_for(100ms), std::future_status::timeout);
  cancel.Cancel();
  ASSERT_EQ(lookup.wait_for(60s), std::future_status::ready);
  EXPECT_EQ(lookup.get().result, TransportResult::Cancelled);
}

TEST_F(WinHttpTransportTest, AHeldAnswerTimesOut) {
  CWinHttpHttpsTransport transport;
  HttpsRequest request = Request("/ws/2/discid/held");
  request.timeoutMs = 1500;
  EXPECT_EQ(transport.Get(request).result, TransportResult::TimedOut);
}

TEST(WinHttpErrors, MapToTheTransportsResults) {
  const struct {
    DWORD error;
    TransportResult result;
  } cases[] = {
      {ERROR_SUCCESS, TransportResult::Answered},
      {ERROR_WINHTTP_NAME_NOT_RESOLVED, TransportResult::HostNotFound},
      {ERROR_WINHTTP_CANNOT_CONNECT, TransportResult::ConnectionFailed},
      {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, TransportResult::ConnectionFailed},
      {ERROR_WINHTTP_SECURE_FAILURE, TransportResult::CertificateRefused},
      {ERROR_WINHTTP_SECURE_INVALID_CA, TransportResult::CertificateRefused},
      {ERROR_WINHTTP_SECURE_CERT_CN_INVALID, TransportResult::CertificateRefused},
      {ERROR_WINHTTP_TIMEOUT, TransportResult::TimedOut},
      {ERROR_WINHTTP_CONNECTION_ERROR, TransportResult::ClosedEarly},
      {ERROR_WINHTTP_UNRECOGNIZED_SCHEME, TransportResult::NotHttps},
      {ERROR_WINHTTP_OPERATION_CANCELLED, TransportResult::Cancelled},
      {ERROR_WINHTTP_REDIRECT_FAILED, TransportResult::NotHttps},
      {ERROR_NOT_ENOUGH_MEMORY, TransportResult::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(TransportResultFromWinHttpError(c.error), c.result);
  }
}

} // namespace
