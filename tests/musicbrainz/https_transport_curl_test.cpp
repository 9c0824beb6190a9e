//===- tests/musicbrainz/https_transport_curl_test.cpp - HTTPS on loopback -===//
//
// The libcurl transport against the local service (tools/musicbrainz_server.py)
// over real TLS on loopback, with the certificate the server made at start:
// trusted through the request's CA file or SSL_CERT_FILE, refused without.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "musicbrainz/https_transport_curl.h"
#include "musicbrainz/musicbrainz_source.h"
#include "musicbrainz/musicbrainz_toc.h"
#include "musicbrainz/rate_limiter.h"
#include "musicbrainz/redirect_chain.h"
#include "platform/cancel/blocking_cancel.h"
#include "tests/musicbrainz/local_musicbrainz_server.h"
#include "tests/platform/toc_file_dir.h"
#include "tests/support/scripted_peer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Samples, fixtures and the source folder handed to the local server are all found from this path,
// so the macro has to name the root of the source tree.
const fs::path kSourceDir = BRISKO_SOURCE_DIR;
// Must stay below kSourceDir: objects at namespace scope are initialised in the order they are
// defined within a file, and this one reads the other.
const fs::path kSamples = kSourceDir / "samples" / "musicbrainz";

// The disc ID of the sample is also the base name of its JSON file in kSamples; the server finds
// the answer by that name.
constexpr const char* kSampleId = "_QP7WfNBD95JYTkFYuJqI4Vf5f0-";

// Takes a base address without a trailing slash and returns the whole URL. The toc value holds the
// first track 1, the last track 3, the lead-out 62036 and then the three track offsets. The first
// test spells out the same query in its log check, so both must change together.
std::string SamplePath(const std::string& url) {
  return url + "/ws/2/discid/" + kSampleId + "?toc=1+3+62036+150+19157+40795&cdstubs=yes&inc=artist-credits+recordings+isrcs&fmt=json";
}

// Sets an environment variable for one test, and puts back what was there.
class ScopedEnv {
public:
  // A value of nullopt removes the variable, which is not the same as setting it to an empty
  // string. The old value is copied into a string because the pointer from getenv may no longer
  // hold after setenv. Changing the environment races with other threads that read it, so objects
  // of this class belong before a test starts its threads.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name{name} {
    if (const char* old = ::getenv(name)) m_old = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  // Objects for the same name have to end in reverse order of their making, as locals and members
  // do: an inner one puts back what the outer one set, and the outer one what the machine had.
  ~ScopedEnv() {
    if (m_old) ::setenv(m_name, m_old->c_str(), 1);
    else ::unsetenv(m_name);
  }
  // A copy would restore the variable a second time, perhaps after a later change.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass string
  // literals.
  const char* m_name;
  std::optional<std::string> m_old;
};

// No proxy of the machine's environment comes between the tests and loopback;
// neither do certificate paths of the environment unless a test sets them.
class CurlTransportTest : public ::testing::Test {
protected:
  // GoogleTest builds a fixture object for each test, so these variables are unset before the body
  // runs and restored after it. A ScopedEnv inside a test therefore goes back to unset, not to the
  // machine's value.
  ScopedEnv m_noHttpsProxy{"https_proxy", std::nullopt};
  ScopedEnv m_noHttpsProxyUpper{"HTTPS_PROXY", std::nullopt};
  ScopedEnv m_noAllProxy{"all_proxy", std::nullopt};
  ScopedEnv m_noCertFile{"SSL_CERT_FILE", std::nullopt};
  ScopedEnv m_noCertDir{"SSL_CERT_DIR", std::nullopt};

  // An empty caFile means that the request brings no certificates of its own, and the environment
  // or the system's store decides. The limit of 4u << 20 is 4 MiB, or 4194304 bytes, which the
  // test for large answers exceeds with a body of over 5 MiB.
  static HttpsRequest Request(const std::string& url, const std::string& caFile) {
    HttpsRequest request;
    request.url = url;
    request.headers = {"User-Agent: Brisko/1.0.2.1 ( https://github.com/brisko/brisko )", "Accept: application/json"};
    request.caFile = caFile;
    request.maxBodyBytes = 4u << 20;
    return request;
  }
};

TEST_F(CurlTransportTest, FetchesOverVerifiedHttpsAndSendsTheHeaders) {
  brisko::test::LocalMusicBrainzServer server(kSourceDir, kSamples);
  // With port 0 there is no server to talk to, so the test ends here instead of failing later with
  // a misleading transport error.
  ASSERT_NE(server.port(), 0);
  CCurlHttpsTransport transport;
  const HttpsResponse response = transport.Get(Request(SamplePath(server.url()), server.caFile()));
  // Status and body mean something only for an answered request, hence ASSERT; the detail tells
  // why it failed.
  ASSERT_EQ(response.result, TransportResult::Answered) << response.detail;
  EXPECT_EQ(response.status, 200);
  std::ifstream in(kSamples / (std::string{kSampleId} + ".json"), std::ios::binary);
  // Stream-buffer iterators keep white space and the file is opened as binary, so the body is
  // compared byte for byte.
  const std::string fixture{std::istreambuf_iterator<char>{in}, {}};
  EXPECT_EQ(response.body, fixture);
  const std::vector<std::string> log = server.TakeLog();
  ASSERT_FALSE(log.empty());
  // The request line comes first in the log, followed by the headers. Comparing all of it shows
  // that the transport passes the query on unchanged, with its plus signs not re-encoded.
  EXPECT_EQ(log[0], "GET /ws/2/discid/" + std::string{kSampleId} +
                        "?toc=1+3+62036+150+19157+40795&cdstubs=yes&inc=artist-credits+recordings+isrcs&fmt=json HTTP/1.1");
  // A count of exactly 1 also catches a header that is sent twice, for example libcurl's own
  // Accept beside the one requested.
  EXPECT_EQ(std::count(log.begin(), log.end(), "User-Agent: Brisko/1.0.2.1 ( https://github.com/brisko/brisko )"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Accept: application/json"), 1);
}

TEST_F(CurlTransportTest, OnlyTheDecidedProxyCarriesTheRequest) {
  // The environment names a proxy where nothing listens and exempts every
  // host: libcurl must read neither. The request's own proxy, there too,
  // must be used whatever no_proxy says.
  brisko::test::LocalMusicBrainzServer server(kSourceDir, kSamples);
  ASSERT_NE(server.port(), 0);
  const std::uint16_t dead = brisko::test::ScriptedPeer::UnusedPort();
  const std::string deadProxy = "http://127.0.0.1:" + std::to_string(dead);
  ScopedEnv httpsProxy{"https_proxy", deadProxy};
  ScopedEnv allProxy{"all_proxy", deadProxy};
  CCurlHttpsTransport transport;
  struct TestCase {
    const char* name;
    HttpsProxy::Kind kind;
    // Each row sets or clears no_proxy for itself. A value of "*" exempts all hosts, so if libcurl
    // read it in the last row, the request would go direct and be answered, which the row forbids.
    std::optional<std::string> noProxy;
    bool answered;
  };
  const TestCase cases[] = {
      {"none named: the environment's is not read", HttpsProxy::Kind::System, std::nullopt, true},
      {"direct", HttpsProxy::Kind::Direct, std::nullopt, true},
      {"named", HttpsProxy::Kind::Named, std::nullopt, false},
      {"named, no_proxy of the environment not read", HttpsProxy::Kind::Named, "*", false},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv noProxy{"no_proxy", c.noProxy};
    HttpsRequest request = Request(SamplePath(server.url()), server.caFile());
    // The dead address and the credentials go into all rows, also those of kind System and Direct,
    // which shows that they count only when the kind is Named.
    request.proxy = {c.kind, "127.0.0.1", dead, "alice", "@s;cr,t"};
    const HttpsResponse response = transport.Get(request);
    // Taking the log also empties it for the next row: the rows with a named proxy come after
    // answered ones and expect no entries.
    const std::vector<std::string> log = server.TakeLog();
    if (c.answered) {
      EXPECT_EQ(response.result, TransportResult::Answered) << response.detail;
      EXPECT_FALSE(log.empty());
    } else {
      EXPECT_EQ(response.result, TransportResult::ConnectionFailed) << response.detail;
      // An empty log shows that a dead proxy does not make the transport fall back to a direct
      // connection.
      EXPECT_TRUE(log.empty());
    }
  }
}

TEST_F(CurlTransportTest, TrustsOnlyTheGivenCertificates) {
  brisko::test::LocalMusicBrainzServer server(kSourceDir, kSamples);
  ASSERT_NE(server.port(), 0);
  CCurlHttpsTransport transport;
  {
    SCOPED_TRACE("the system's store does not hold the server's certificate");
    // The fixture has unset SSL_CERT_FILE and SSL_CERT_DIR and the request names no file, so only
    // the system's store is left.
    const HttpsResponse response = transport.Get(Request(SamplePath(server.url()), ""));
    EXPECT_EQ(response.result, TransportResult::CertificateRefused) << response.detail;
  }
  {
    SCOPED_TRACE("SSL_CERT_FILE names it, as OpenSSL's programs take it");
    ScopedEnv certFile{"SSL_CERT_FILE", server.caFile()};
    const HttpsResponse response = transport.Get(Request(SamplePath(server.url()), ""));
    EXPECT_EQ(response.result, TransportResult::Answered) << response.detail;
  }
  {
    SCOPED_TRACE("SSL_CERT_DIR names a folder holding it under its hash");
    brisko::test::TocFileDir certs;
    fs::copy_file(server.caFile(), certs.Path("local.pem"));
    // OpenSSL looks up certificates in a folder by file names made from the hash of the subject,
    // so the copy alone would not be found; rehash adds the links. This step needs the openssl
    // program on the machine.
    ASSERT_EQ(std::system(("openssl rehash '" + certs.Path("") + "'").c_str()), 0);
    ScopedEnv certDir{"SSL_CERT_DIR", certs.Path("")};
    const HttpsResponse response = transport.Get(Request(SamplePath(server.url()), ""));
    EXPECT_EQ(response.result, TransportResult::Answered) << response.detail;
  }
  {
    SCOPED_TRACE("a CA file of the request replaces SSL_CERT_FILE");
    ScopedEnv certFile{"SSL_CERT_FILE", server.caFile()};
    // The environment would trust the server, so a refusal proves that the request's file takes
    // its place and is not added to it. Where this bundle does not exist the result is the same,
    // since CURLE_SSL_CACERT_BADFILE also maps to CertificateRefused.
    const HttpsResponse response =
        transport.Get(Request(SamplePath(server.url()), "/etc/ssl/certs/ca-certificates.crt"));
    EXPECT_EQ(response.result, TransportResult::CertificateRefused) << response.detail;
  }
  {
    SCOPED_TRACE("the certificate names 127.0.0.1 and localhost, not another name of loopback");
    const std::string url = "https://127.0.0.2:" + std::to_string(server.port());
    const HttpsResponse response = transport.Get(Request(SamplePath(url), server.caFile()));
    EXPECT_NE(response.result, TransportResult::Answered) << response.detail;
  }
}

TEST_F(CurlTransportTest, StatusesTheServerAnswers) {
  // Each "--answer" takes a disc name and what to reply for it. The disc "unknown" has neither an
  // option nor a sample file, which gives the 404.
  brisko::test::LocalMusicBrainzServer server(kSourceDir, kSamples,
                                              {"--answer", "busy=503", "--answer", "broken=500"});
  ASSERT_NE(server.port(), 0);
  CCurlHttpsTransport transport;
  const struct {
    const char* disc;
    long status;
  } cases[] = {{"busy", 503}, {"broken", 500}, {"unknown", 404}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disc);
    const HttpsResponse response =
        transport.Get(Request(server.url() + "/ws/2/discid/" + c.disc + "?fmt=json", server.caFile()));
    // An HTTP error still counts as Answered for the transport; the source above it turns the
    // status into a meaning, such as 503 into Busy.
    ASSERT_EQ(response.result, TransportResult::Answered) << response.detail;
    EXPECT_EQ(response.status, c.status);
  }
}

TEST_F(CurlTransportTest, RefusesToLeaveHttps) {
  brisko::test::LocalMusicBrainzServer server(kSourceDir, kSamples);
  ASSERT_NE(server.port(), 0);
  const std::string plain = "http://127.0.0.1:" + std::to_string(server.port());
  // The redirecting server is started second because its answers contain the first one's port. The
  // disc "away" leads to plain http, "along" to https on the other server, and "here" to a path
  // without a host.
  brisko::test::LocalMusicBrainzServer redirecting(
      kSourceDir, kSamples,
      {"--answer", "away=redirect:" + SamplePath(plain), "--answer", "along=redirect:" + SamplePath(server.url()),
       "--answer", std::string{"here=redirect:/ws/2/discid/"} + kSampleId});
  ASSERT_NE(redirecting.port(), 0);
  CCurlHttpsTransport transport;
  {
    SCOPED_TRACE("an http address");
    EXPECT_EQ(transport.Get(Request(SamplePath(plain), server.caFile())).result, TransportResult::NotHttps);
    EXPECT_TRUE(server.TakeLog().empty());
  }
  {
    SCOPED_TRACE("a redirect to http");
    const HttpsResponse response =
        transport.Get(Request(redirecting.url() + "/ws/2/discid/away", redirecting.caFile()));
    EXPECT_EQ(response.result, TransportResult::NotHttps) << response.detail;
    EXPECT_TRUE(server.TakeLog().empty());
  }
  {
    // Both servers made their own certificate; the bundle holds both.
    SCOPED_TRACE("a redirect to https comes back with its Location, and the chain follows it");
    // One CA file serves all requests of a redirect chain, so it has to hold the certificates of
    // both servers for the second hop to pass.
    const std::string both = redirecting.caFile() + ".both";
    {
      // The block ends before the request so that the stream is closed and its contents are on
      // disk when libcurl opens the file.
      std::ofstream out(both, std::ios::binary);
      for (const std::string& file : {redirecting.caFile(), server.caFile()}) {
        std::ifstream in(file, std::ios::binary);
        out << in.rdbuf();
      }
    }
    const HttpsRequest request = Request(redirecting.url() + "/ws/2/discid/along", both);
    const HttpsResponse redirect = transport.Get(request);
    ASSERT_EQ(redirect.result, TransportResult::Answered) << redirect.detail;
    EXPECT_EQ(redirect.status, 301);
    EXPECT_EQ(redirect.location, SamplePath(server.url()));
    EXPECT_TRUE(server.TakeLog().empty()); // not followed by the transport
    // An interval of 0 keeps the limiter from spacing out the two requests of the chain.
    CRateLimiter unlimited{0};
    const HttpsResponse response = GetFollowingRedirects(transport, request, unlimited);
    ASSERT_EQ(response.result, TransportResult::Answered) << response.detail;
    EXPECT_EQ(response.status, 200);
    // The final answer is not a redirect and so carries no location; the 301's must not remain in
    // it.
    EXPECT_EQ(response.location, "");
    EXPECT_FALSE(server.TakeLog().empty());
  }
  {
    SCOPED_TRACE("a Location of a path only names the same server");
    const HttpsResponse response =
        transport.Get(Request(redirecting.url() + "/ws/2/discid/here", redirecting.caFile()));
    ASSERT_EQ(response.result, TransportResult::Answered) << response.detail;
    // The server sent only a path, yet the location comes back as a full address, so whoever
    // follows it need not remember which host it came from.
    EXPECT_EQ(response.location, redirecting.url() + "/ws/2/discid/" + kSampleId);
  }
}

TEST_F(CurlTransportTest, StopsTakingAnAnswerOverTheLimit) {
  brisko::test::TocFileDir dir;
  // The padding alone is 5 MiB, past the 4 MiB that Request allows, while the JSON stays
  // well-formed: only its size can be the reason for refusal.
  const std::string big = R"({"releases": [], "pad": ")" + std::string(5u << 20, 'x') + "\"}";
  dir.Write("big.json", big);
  dir.Write("small.json", R"({"releases": []})");
  brisko::test::LocalMusicBrainzServer server(kSourceDir, dir.Path(""));
  ASSERT_NE(server.port(), 0);
  CCurlHttpsTransport transport;
  EXPECT_EQ(transport.Get(Request(server.url() + "/ws/2/discid/big", server.caFile())).result,
            TransportResult::TooLarge);
  HttpsRequest tight = Request(server.url() + "/ws/2/discid/small", server.caFile());
  tight.maxBodyBytes = 10;
  EXPECT_EQ(transport.Get(tight).result, TransportResult::TooLarge);
  // The small answer is exactly 16 bytes long, so the limit is inclusive: 10 refuses it and 16
  // lets it through.
  tight.maxBodyBytes = 16;
  EXPECT_EQ(transport.Get(tight).result, TransportResult::Answered);
}

TEST_F(CurlTransportTest, AHeldAnswerEndsOnTheCancel) {
  brisko::test::LocalMusicBrainzServer server(kSourceDir, kSamples, {"--answer", "*=hold"});
  ASSERT_NE(server.port(), 0);
  // Declared before the future, so it is destroyed after it. The destructor of a future from
  // std::async waits for its thread, which keeps the cancel and the server alive for the call even
  // when an ASSERT leaves the test early.
  brisko::platform::BlockingCallCancel cancel;
  auto lookup = std::async(std::launch::async, [&] {
    // Get takes no cancel argument; this scope is what ties the call to it, so it is opened on the
    // thread that makes the call and before the transport is used.
    brisko::platform::BlockingCallScope scope{cancel};
    CCurlHttpsTransport transport;
    return transport.Get(Request(SamplePath(server.url()), server.caFile()));
  });
  // Waiting for the request puts the cancel into the wait for the answer, not into the connection
  // or before it.
  ASSERT_TRUE(server.WaitForRequest()) << "the request never arrived";
  // The request is in, its answer held: nothing would end it but the cancel
  // (or the request's time-out, which gives another result). How soon it
  // ends is not something a loaded test machine can judge.
  ASSERT_EQ(lookup.wait_for(100ms), std::future_status::timeout);
  cancel.Cancel();
  // The 60 seconds are only a bound for a cancel that does not work, not a measure of how fast it
  // should be.
  ASSERT_EQ(lookup.wait_for(60s), std::future_status::ready);
  EXPECT_EQ(lookup.get().result, TransportResult::Cancelled);
}

TEST_F(CurlTransportTest, AHeldAnswerTimesOut) {
  brisko::test::LocalMusicBrainzServer server(kSourceDir, kSamples, {"--answer", "*=hold"});
  ASSERT_NE(server.port(), 0);
  CCurlHttpsTransport transport;
  // The answer is held until the client goes: only the whole request's
  // time-out (libcurl's own clock) ends it; long enough for a handshake on
  // a loaded machine, short enough to keep the test quick.
  HttpsRequest request = Request(SamplePath(server.url()), server.caFile());
  request.timeoutMs = 1500;
  EXPECT_EQ(transport.Get(request).result, TransportResult::TimedOut);
}

TEST_F(CurlTransportTest, NobodyListening) {
  // A port just given back by the server: nothing listens there.
  int port = 0;
  {
    brisko::test::LocalMusicBrainzServer server(kSourceDir, kSamples);
    // The port is read while the server lives; the end of the block stops the server and frees the
    // port.
    port = server.port();
  }
  ASSERT_NE(port, 0);
  CCurlHttpsTransport transport;
  // No CA file is needed, because the connection fails before any certificate is exchanged.
  const HttpsResponse response =
      transport.Get(Request("https://127.0.0.1:" + std::to_string(port) + "/ws/2/discid/x", ""));
  EXPECT_EQ(response.result, TransportResult::ConnectionFailed) << response.detail;
  EXPECT_FALSE(response.detail.empty());
}

// A plain TEST, as the mapping needs neither server nor environment. An unknown proxy host counts
// as HostNotFound like any other host, and a failed handshake is a failed connection unless the
// certificate itself was the reason. CURLE_ABORTED_BY_CALLBACK is what libcurl returns when a
// callback of the program stops the transfer, hence Cancelled. The last two rows have no result of
// their own and end as Failed.
TEST(CurlCodes, MapToTheTransportsResults) {
  const struct {
    CURLcode code;
    TransportResult result;
  } cases[] = {
      {CURLE_OK, TransportResult::Answered},
      {CURLE_COULDNT_RESOLVE_HOST, TransportResult::HostNotFound},
      {CURLE_COULDNT_RESOLVE_PROXY, TransportResult::HostNotFound},
      {CURLE_COULDNT_CONNECT, TransportResult::ConnectionFailed},
      {CURLE_SSL_CONNECT_ERROR, TransportResult::ConnectionFailed},
      {CURLE_PEER_FAILED_VERIFICATION, TransportResult::CertificateRefused},
      {CURLE_SSL_CACERT_BADFILE, TransportResult::CertificateRefused},
      {CURLE_OPERATION_TIMEDOUT, TransportResult::TimedOut},
      {CURLE_RECV_ERROR, TransportResult::ClosedEarly},
      {CURLE_PARTIAL_FILE, TransportResult::ClosedEarly},
      {CURLE_GOT_NOTHING, TransportResult::ClosedEarly},
      {CURLE_FILESIZE_EXCEEDED, TransportResult::TooLarge},
      {CURLE_UNSUPPORTED_PROTOCOL, TransportResult::NotHttps},
      {CURLE_ABORTED_BY_CALLBACK, TransportResult::Cancelled},
      {CURLE_TOO_MANY_REDIRECTS, TransportResult::Failed},
      {CURLE_OUT_OF_MEMORY, TransportResult::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(curl_easy_strerror(c.code));
    EXPECT_EQ(TransportResultFromCurlCode(c.code), c.result);
  }
}

// The whole source against the local service: the disc of a virtual drive,
// its ID and TOC in the request, the JSON to the entry.
TEST_F(CurlTransportTest, TheSourceNamesTheSampleDiscs) {
  brisko::test::LocalMusicBrainzServer server(kSourceDir, kSamples);
  ASSERT_NE(server.port(), 0);
  // The variable lists virtual drives as letter=path, separated by semicolons. Drive G is left out
  // on purpose for the check at the end.
  ScopedEnv drives{"BRISKO_DRIVES", "D=" + (kSourceDir / "samples/discs/sample.toc").string() + ";E=" +
                                        (kSourceDir / "samples/discs/japanese.toc").string() + ";F=" +
                                        (kSourceDir / "samples/discs/twelve.toc").string()};
  MusicBrainzSettings settings;
  settings.url = server.url();
  settings.caFile = server.caFile();
  CRateLimiter unlimited{0};
  CMusicBrainzSource source{settings, std::make_unique<CCurlHttpsTransport>(), unlimited};
  // The name shows the host and port of the configured address, without the scheme.
  EXPECT_EQ(source.Name(), "MusicBrainz (127.0.0.1:" + std::to_string(server.port()) + ")");
  const struct {
    const char* drive;
    const char* title;
    const char* firstTrack;
    std::size_t tracks;
  } cases[] = {
      {"D:", "Harbour Lights", "Morning Tide", 3},
      {"E:", "夏の記憶", "夕立", 4},
      {"F:", "Northbound Static", "Ignition", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drive);
    // A new entry for each disc, so that titles from the row before cannot pass for this one's.
    CDiscEntry entry;
    const SourceOutcome outcome = source.LookUp(LookupDiscIn(c.drive), entry);
    ASSERT_EQ(outcome.result, SourceResult::Found) << outcome.detail;
    EXPECT_EQ(entry.m_title, c.title);
    // ASSERT, because the next line reads element 0 and must not do so on an empty list.
    ASSERT_EQ(entry.m_trackTitles.size(), c.tracks);
    EXPECT_EQ(entry.m_trackTitles[0], c.firstTrack);
  }
  CDiscEntry entry;
  EXPECT_EQ(source.LookUp(LookupDiscIn("G:"), entry).result, SourceResult::NoDisc);
}

// Real answers (tests/musicbrainz/fixtures/README) through the local
// service, each served for the disc ID the source computes of its TOC.
TEST_F(CurlTransportTest, TheSourceOnRealAnswers) {
  // Turns frame offsets into minutes, seconds and frames, at 75 frames to a second and 4500 to a
  // minute: 29067 becomes 6:27:42, as 27000 + 2025 + 42. The lead-out goes in as the last
  // position, so 15 offsets make a TOC of 16 entries.
  const auto tocOf = [](const std::vector<int>& offsets, int leadOut) {
    Toc toc;
    for (int f : offsets) toc.push_back(CMsfPosition{f / 4500, f % 4500 / 75, f % 75});
    toc.push_back(CMsfPosition{leadOut / 4500, leadOut % 4500 / 75, leadOut % 75});
    return toc;
  };
  const struct {
    const char* name;
    const char* fixture;
    Toc toc;
    std::string title;
    std::size_t tracks;
    std::string firstTrack;
  } cases[] = {
      {"the second CD of a four-CD set, by its disc ID", "whipper_multi_disc_set.json",
       tocOf({150, 29067, 80275, 111658, 174193, 200755, 225255, 231017, 239872, 255428, 270009, 277621, 299934,
              313634, 327379},
             348218),
       "What’s Up? 8", 15, "The curious incident of the dog in the night‐time (sid. 37–39)"},
      {"an Enhanced CD found by the TOC of one of its pressings", "whipper_fuzzy_enhanced_cd.json",
       tocOf({182, 17980, 35457, 54990, 73180, 88802, 110545, 132712, 144662, 156940, 174895, 193942, 207395,
              230930},
             239147),
       "Mama Said", 14, "Fields of Joy"},
      {"an Enhanced CD beside a DVD-Video, by its track lengths", "picard_fuzzy_enhanced_cd_and_dvd.json",
       tocOf({150, 19362, 39080, 58731}, 77790), "ケアレス", 4, "ケアレス"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string discId = MusicBrainzDiscId(MusicBrainzTocFromToc(c.toc));
    ASSERT_FALSE(discId.empty());
    brisko::test::TocFileDir fixtures;
    // The fixture is stored under the ID computed here, so the server finds it by the ID the
    // source sends. An empty ID would give a file named only ".json", which the check above rules
    // out.
    fs::copy_file(kSourceDir / "tests" / "musicbrainz" / "fixtures" / c.fixture, fixtures.Path(discId + ".json"));
    brisko::test::LocalMusicBrainzServer server(kSourceDir, fixtures.Path(""));
    ASSERT_NE(server.port(), 0);
    MusicBrainzSettings settings;
    settings.url = server.url();
    settings.caFile = server.caFile();
    CRateLimiter unlimited{0};
    CMusicBrainzSource source{settings, std::make_unique<CCurlHttpsTransport>(), unlimited};
    // The disc is built straight from the TOC, without a virtual drive behind it; the drive letter
    // only fills the field.
    CLookupDisc disc;
    disc.drive = "D:";
    disc.disc = AudioDiscFromToc(c.toc);
    CDiscEntry entry;
    const SourceOutcome outcome = source.LookUp(disc, entry);
    ASSERT_EQ(outcome.result, SourceResult::Found) << outcome.detail;
    EXPECT_EQ(entry.m_title, c.title);
    ASSERT_EQ(entry.m_trackTitles.size(), c.tracks);
    EXPECT_EQ(entry.m_trackTitles[0], c.firstTrack);
  }
  // The disc ID computed of the set's second CD is the one the service filed.
  EXPECT_EQ(MusicBrainzDiscId(MusicBrainzTocFromToc(cases[0].toc)), "Xu6RInhlajCJO7qolsctKG71COA-");
}

// A certificate refused is named as such, not as a connection that failed.
TEST_F(CurlTransportTest, TheSourceNamesACertificateRefused) {
  brisko::test::LocalMusicBrainzServer server(kSourceDir, kSamples);
  ASSERT_NE(server.port(), 0);
  // Each server makes its own certificate at start, so this one's CA file is a valid file that
  // does not vouch for the first server.
  brisko::test::LocalMusicBrainzServer other(kSourceDir, kSamples);
  ASSERT_NE(other.port(), 0);
  brisko::test::LocalMusicBrainzServer elsewhere(kSourceDir, kSamples,
                                                 {"--certificate-names", "DNS:musicbrainz.invalid"});
  ASSERT_NE(elsewhere.port(), 0);
  ScopedEnv drives{"BRISKO_DRIVES", "D=" + (kSourceDir / "samples/discs/sample.toc").string()};
  CRateLimiter unlimited{0};
  const struct {
    const char* name;
    std::string url;
    std::string caFile;
  } cases[] = {
      {"a CA the system's store does not hold", server.url(), ""},
      {"a certificate of another CA than the one trusted", server.url(), other.caFile()},
      {"a certificate for another host name", elsewhere.url(), elsewhere.caFile()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MusicBrainzSettings settings;
    settings.url = c.url;
    settings.caFile = c.caFile;
    CMusicBrainzSource source{settings, std::make_unique<CCurlHttpsTransport>(), unlimited};
    CDiscEntry entry;
    const SourceOutcome outcome = source.LookUp(LookupDiscIn("D:"), entry);
    EXPECT_EQ(outcome.result, SourceResult::CertificateRefused) << outcome.detail;
    EXPECT_FALSE(outcome.detail.empty());
  }
}

TEST_F(CurlTransportTest, TheSourceOnA503AndA404) {
  // With no files in its folder the second server knows no disc, so the sample's ID gives a 404;
  // the first one answers 503 for any disc through the "*" pattern.
  brisko::test::TocFileDir empty;
  brisko::test::LocalMusicBrainzServer busy(kSourceDir, kSamples, {"--answer", "*=503"});
  brisko::test::LocalMusicBrainzServer unknown(kSourceDir, empty.Path(""));
  ScopedEnv drives{"BRISKO_DRIVES", "D=" + (kSourceDir / "samples/discs/sample.toc").string()};
  CRateLimiter unlimited{0};
  const struct {
    const char* name;
    // A reference, so that the table points at the running servers without copying them; they are
    // declared earlier and outlive it.
    brisko::test::LocalMusicBrainzServer& server;
    SourceResult result;
  } cases[] = {{"503", busy, SourceResult::Busy}, {"404", unknown, SourceResult::NoEntry}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.server.port(), 0);
    MusicBrainzSettings settings;
    settings.url = c.server.url();
    settings.caFile = c.server.caFile();
    CMusicBrainzSource source{settings, std::make_unique<CCurlHttpsTransport>(), unlimited};
    CDiscEntry entry;
    const SourceOutcome outcome = source.LookUp(LookupDiscIn("D:"), entry);
    EXPECT_EQ(outcome.result, c.result);
    // The row's name doubles as the expected detail, which is the bare status code as text;
    // renaming a row would break this check.
    EXPECT_EQ(outcome.detail, c.name);
  }
}

} // namespace
