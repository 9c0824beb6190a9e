//===- tests/musicbrainz/musicbrainz_source_test.cpp - The source over a canned transport -===//
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "musicbrainz/musicbrainz_source.h"
#include "musicbrainz/rate_limiter.h"
#include "musicbrainz/transport_outcome.h"
#include "platform/system/virtual_tick_clock.h"
#include "platform/cancel/blocking_cancel.h"
#include "tests/support/recording_chooser.h"

namespace {

namespace fs = std::filesystem;

// Fixture paths are built from this root, so the tests do not depend on the folder they are run
// from.
const fs::path kSourceDir = BRISKO_SOURCE_DIR;

// Binary mode keeps the bytes as they are on disk. A path that cannot be opened gives an empty
// string and no failure here, so a missing fixture shows up only in the expectations of the test
// that uses it.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits absolute frame counts into minute, second and frame at 75 frames a second, 4500 a minute.
// 19157 becomes 4:15:32: 4 * 4500 = 18000, the remaining 1157 hold 15 whole seconds, and 32 frames
// are left. The last entry of the list is the lead-out, not a track.
Toc TocOfFrames(const std::vector<int>& frames) {
  Toc toc;
  for (int f : frames) toc.push_back(CMsfPosition{f / 4500, f % 4500 / 75, f % 75});
  return toc;
}

// Three tracks and the lead-out at 62036. The disc ID, the CDDB ID and the length of 827 seconds
// expected below all follow from these four numbers, so changing one breaks them together.
const Toc kSampleToc = TocOfFrames({150, 19157, 40795, 62036});

// The sample disc as a lookup hands it to its sources.
CLookupDisc Disc(const Toc& toc = kSampleToc) {
  CLookupDisc disc;
  disc.drive = "D:";
  // The disc is an optional inside the lookup's disc. It is filled here, which is why tests may
  // reach through it to set the codes.
  disc.disc = AudioDiscFromToc(toc);
  return disc;
}

// Answers every request with one canned response and keeps the requests.
class CannedTransport final : public CHttpsTransport {
public:
  // The source owns the transport, so a test could not look inside it afterwards. The requests
  // therefore go to a vector the test holds, which must outlive the transport.
  explicit CannedTransport(HttpsResponse response, std::vector<HttpsRequest>& requests)
      : m_response{std::move(response)}, m_requests{requests} {}
  HttpsResponse Get(const HttpsRequest& request) override {
    // Recorded before the answer is returned, so a request counts whether its canned response is a
    // success or a failure.
    m_requests.push_back(request);
    return m_response;
  }

private:
  HttpsResponse m_response;
  std::vector<HttpsRequest>& m_requests;
};

// Answered means only that an HTTP response came back, whatever its status: 404 and 503 are built
// here too. The location stays empty unless the test sets it.
HttpsResponse Answer(long status, std::string body = {}) {
  HttpsResponse response;
  response.result = TransportResult::Answered;
  response.status = status;
  response.body = std::move(body);
  return response;
}

// For a request that got no usable HTTP response. Status and body keep their defaults, and the
// detail is the text a test expects to find again in the outcome.
HttpsResponse Failure(TransportResult result, std::string detail = {}) {
  HttpsResponse response;
  response.result = result;
  response.detail = std::move(detail);
  return response;
}

// A source with a canned answer, the sample disc in every drive and a rate
// limiter on a virtual clock of its own.
class SourceTest : public ::testing::Test {
protected:
  // The settings are handed over here, so a test changes m_settings before it calls this. Every
  // source of a test shares the one limiter and the one list of requests.
  std::unique_ptr<CMusicBrainzSource> Source(HttpsResponse response) {
    return std::make_unique<CMusicBrainzSource>(
        m_settings, std::make_unique<CannedTransport>(std::move(response), m_requests), m_limiter);
  }

  MusicBrainzSettings m_settings;
  std::vector<HttpsRequest> m_requests;
  brisko::platform::VirtualTickClock m_clock;
  // Declared after the clock because it takes the clock's address: members are built in this order
  // and destroyed in reverse. The 1000 is the spacing of two requests in milliseconds.
  CRateLimiter m_limiter{1000, &m_clock};
};

// No chooser is set, so with two releases in the answer the first one is taken without a question.
TEST_F(SourceTest, AnExactAnswerGivesTheFirstReleaseWithTheDiscsOwnFields) {
  const auto source = Source(Answer(200, ReadFile(kSourceDir / "tests/musicbrainz/fixtures/exact_two_releases.json")));
  CDiscEntry entry;
  const SourceOutcome outcome = source->LookUp(Disc(), entry);
  EXPECT_EQ(outcome.result, SourceResult::Found);
  EXPECT_EQ(entry.m_title, "Harbour Lights");
  EXPECT_EQ(entry.m_artist, "The Brisko Ensemble");
  EXPECT_EQ(entry.m_trackTitles, (std::vector<std::string>{"Morning Tide", "Salt and Rope", "Lantern Walk"}));
  // As the sample's xmcd entry has them: the CDDB disc ID, the offsets, and
  // 62036 / 75 = 827.1 seconds, rounded down.
  EXPECT_EQ(entry.m_discId, 0x1a033903u);
  // The CDDB ID just checked can be worked out by hand. The tracks start at seconds 2, 255 and
  // 543, whose digits add up to 2 + 12 + 12 = 26 = 0x1a. From the first start to the lead-out
  // there are 827 - 2 = 825 = 0x0339 seconds, and the last byte is the 3 tracks.
  EXPECT_EQ(entry.m_frameOffsets, (std::vector<std::int32_t>{150, 19157, 40795}));
  EXPECT_EQ(entry.m_discLength, 827);
  ASSERT_EQ(source->Candidates().size(), 2u);
  EXPECT_EQ(source->Candidates()[1].m_title, "Harbour Lights (2021 Remaster)");
  // The fields taken from the disc are filled in for each candidate, not only for the one that
  // ended up in the entry.
  EXPECT_EQ(source->Candidates()[1].m_discLength, 827);
}

TEST_F(SourceTest, SendsOneRequestWithTheServicesHeaders) {
  // The slash at the end must not be doubled: the URL expected below has a single one before ws.
  m_settings.url = "https://mirror.example/";
  m_settings.caFile = "/tmp/ca.pem";
  // With a 404 the lookup ends at this answer, so the one request recorded is the whole exchange.
  const auto source = Source(Answer(404));
  CDiscEntry entry;
  source->LookUp(Disc(), entry);
  ASSERT_EQ(m_requests.size(), 1u);
  const HttpsRequest& request = m_requests[0];
  // The path carries the computed disc ID. The toc parameter lists the first track, the last
  // track, the lead-out and then the track offsets, so the lead-out comes before the offsets and
  // not after them as in kSampleToc.
  EXPECT_EQ(request.url,
            "https://mirror.example/ws/2/discid/_QP7WfNBD95JYTkFYuJqI4Vf5f0-"
            "?toc=1+3+62036+150+19157+40795&cdstubs=yes&inc=artist-credits+recordings+isrcs&fmt=json");
  EXPECT_EQ(request.headers, (std::vector<std::string>{"User-Agent: Brisko/1.0.2.1 ( https://github.com/brisko/brisko )",
                                                       "Accept: application/json"}));
  EXPECT_EQ(request.caFile, "/tmp/ca.pem");
  // 4 << 20 is 4194304 bytes, the 4 MiB that the message for an answer too large names.
  EXPECT_EQ(request.maxBodyBytes, 4u << 20);
  EXPECT_EQ(source->Name(), "MusicBrainz (mirror.example)");
}

// The values are spelled out rather than taken from the code's constants, so a changed default
// must be changed here as well.
TEST_F(SourceTest, TheDefaults) {
  const MusicBrainzSettings defaults;
  EXPECT_EQ(defaults.url, "https://musicbrainz.org");
  EXPECT_EQ(defaults.caFile, "");
  EXPECT_EQ(defaults.userAgent, "Brisko/1.0.2.1 ( https://github.com/brisko/brisko )");
  EXPECT_EQ(Source(Answer(404))->Name(), "MusicBrainz (musicbrainz.org)");
}

// The failure's lines and the chooser name the service and where it is, as
// the CDDB servers' lines show host:port; the scheme's own port adds nothing.
TEST_F(SourceTest, TheNameSaysMusicBrainzAndWhere) {
  // The port is left out only when it is the one of the address's own scheme: 443 goes with https
  // and 80 with http, while 8443 and 8080 stay. A path such as /ws is not shown.
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"https://musicbrainz.org", "MusicBrainz (musicbrainz.org)"},
      {"https://127.0.0.1:8443", "MusicBrainz (127.0.0.1:8443)"},
      {"https://mirror.example:443/ws", "MusicBrainz (mirror.example)"},
      {"http://mirror.example:8080", "MusicBrainz (mirror.example:8080)"},
      {"http://mirror.example:80", "MusicBrainz (mirror.example)"},
#ifndef _WIN32
      // Wine's WinHttpCrackUrl takes a bracketed IPv6 host for "[" alone.
      {"https://[::1]:8443", "MusicBrainz ([::1]:8443)"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    m_settings.url = c.url;
    EXPECT_EQ(Source(Answer(404))->Name(), c.name);
  }
}

// One way a request can end, with the outcome the source must make of it. The detail is compared
// exactly, so an empty one demands that the source adds nothing.
struct OutcomeCase {
  const char* name;
  HttpsResponse response;
  SourceResult result;
  std::string detail;
};

// Failures of the transport keep its detail, apart from the two that get words of their own:
// TooLarge, and NotHttps with its prefix. For an HTTP error the detail is the status number, not
// the body's message.
TEST_F(SourceTest, EachWayAnAnswerEnds) {
  const std::string empty = ReadFile(kSourceDir / "tests/musicbrainz/fixtures/empty_list.json");
  const std::string good = ReadFile(kSourceDir / "tests/musicbrainz/fixtures/exact_two_releases.json");
  // A 404 and an empty list both mean that there is no entry, but only the 404 leaves a detail.
  // The 301 has no location, so there is nothing to follow and it is reported as a plain status. A
  // body cut after 300 characters is no JSON at all, whereas {} parses and fails on its shape.
  const OutcomeCase cases[] = {
      {"404", Answer(404, R"({"error": "Not Found"})"), SourceResult::NoEntry, "404"},
      {"an empty release list", Answer(200, empty), SourceResult::NoEntry, ""},
      {"503", Answer(503, R"({"error": "slow down"})"), SourceResult::Busy, "503"},
      {"500", Answer(500), SourceResult::HttpStatus, "500"},
      {"400", Answer(400), SourceResult::HttpStatus, "400"},
      {"a redirect not followed", Answer(301), SourceResult::HttpStatus, "301"},
      {"truncated JSON", Answer(200, good.substr(0, 300)), SourceResult::Malformed, "the answer is not JSON"},
      {"JSON of no shape", Answer(200, "{}"), SourceResult::Malformed,
       "the answer is neither a disc, a release list nor a CD stub"},
      {"over 4 MiB", Failure(TransportResult::TooLarge), SourceResult::Malformed, "the answer is larger than 4 MiB"},
      {"redirected to http", Failure(TransportResult::NotHttps, "Protocol \"http\" not supported"),
       SourceResult::Failed, "not HTTPS: Protocol \"http\" not supported"},
      {"no such host", Failure(TransportResult::HostNotFound, "Could not resolve host"),
       SourceResult::HostNotFound, "Could not resolve host"},
      {"refused", Failure(TransportResult::ConnectionFailed, "refused"), SourceResult::ConnectionFailed, "refused"},
      {"an untrusted certificate", Failure(TransportResult::CertificateRefused, "self-signed"),
       SourceResult::CertificateRefused, "self-signed"},
      {"timed out", Failure(TransportResult::TimedOut, "slow"), SourceResult::TimedOut, "slow"},
      {"closed early", Failure(TransportResult::ClosedEarly, "partial"), SourceResult::ClosedEarly, "partial"},
      {"cancelled", Failure(TransportResult::Cancelled), SourceResult::Cancelled, ""},
      {"anything else", Failure(TransportResult::Failed, "odd"), SourceResult::Failed, "odd"},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto source = Source(c.response);
    CDiscEntry entry;
    const SourceOutcome outcome = source->LookUp(Disc(), entry);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.detail, c.detail);
    EXPECT_FALSE(outcome.clientRefused);
    // Whatever went wrong, the caller's entry stays untouched and no candidates are left over.
    EXPECT_TRUE(entry.m_title.empty());
    EXPECT_TRUE(source->Candidates().empty());
  }
}

TEST_F(SourceTest, NoDriveOrNoReadableDiscAsksNothing) {
  CDisc dataOnly = AudioDiscFromToc(kSampleToc);
  // One type for each of the sample's three tracks, which leaves a valid TOC with nothing to play.
  dataOnly.trackTypes.assign(3, TrackType::Data);
  const struct {
    const char* name;
    std::optional<CDisc> disc;
  } cases[] = {
      {"no drive or no disc", std::nullopt},
      {"a TOC without tracks", AudioDiscFromToc(TocOfFrames({150}))},
      {"a TOC libdiscid refuses", AudioDiscFromToc(TocOfFrames({20000, 150, 60000}))},
      {"data tracks only", dataOnly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Had a request gone out, this answer would have ended as Malformed, so NoDisc shows that the
    // source stopped earlier.
    const auto source = Source(Answer(200, "{}"));
    CLookupDisc disc;
    disc.drive = "D:";
    disc.disc = c.disc;
    CDiscEntry entry;
    EXPECT_EQ(source->LookUp(disc, entry).result, SourceResult::NoDisc);
  }
  // Checked once after the loop, because the sources of all the cases record into the same vector.
  EXPECT_TRUE(m_requests.empty());
}

TEST_F(SourceTest, LookupsWaitTheirTurn) {
  const auto source = Source(Answer(404));
  CDiscEntry entry;
  const std::uint64_t start = m_clock.NowMilliseconds();
  for (int i = 0; i < 3; ++i) source->LookUp(Disc(), entry);
  EXPECT_EQ(m_requests.size(), 3u);
  // The first lookup goes at once, the second at 1000 and the third at 2000. The time is the
  // virtual clock's, which lets the test demand the exact figure.
  EXPECT_EQ(m_clock.NowMilliseconds() - start, 2000u);
}

// Answers each request with a redirect to a next address, up to `redirects`
// of them, then with 404; keeps the requests and the virtual moment of each.
class RedirectingTransport final : public CHttpsTransport {
public:
  RedirectingTransport(int redirects, brisko::platform::VirtualTickClock& clock, std::vector<HttpsRequest>& requests,
                       std::vector<std::uint64_t>& moments)
      : m_redirects{redirects}, m_clock{clock}, m_requests{requests}, m_moments{moments} {}
  HttpsResponse Get(const HttpsRequest& request) override {
    m_requests.push_back(request);
    m_moments.push_back(m_clock.NowMilliseconds());
    // The present request is already in the list, so with 2 redirects the sizes 1 and 2 are
    // redirected and the third request gets the 404.
    if (static_cast<int>(m_requests.size()) > m_redirects) return Answer(404);
    // Odd requests get a 301 and even ones a 302, so a chain of two or more exercises both
    // statuses.
    HttpsResponse response = Answer(m_requests.size() % 2 == 0 ? 302 : 301);
    // The number is the index of the request that should follow: the answer to requests[0] names
    // /1, which is where requests[1] must go.
    response.location = "https://mirror.example/" + std::to_string(m_requests.size());
    return response;
  }

private:
  int m_redirects;
  brisko::platform::VirtualTickClock& m_clock;
  std::vector<HttpsRequest>& m_requests;
  std::vector<std::uint64_t>& m_moments;
};

TEST_F(SourceTest, EachRequestOfARedirectChainWaitsItsTurn) {
  struct TestCase {
    const char* name;
    int redirects;
    std::size_t requests;
    SourceResult result;
  };
  // Five redirects are the limit, which makes six requests with the first. With 1000 the sixth
  // answer is still a redirect, and the lookup fails instead of sending a seventh.
  const TestCase cases[] = {
      {"two redirects, then the answer", 2, 3, SourceResult::NoEntry},
      {"five redirects are followed", 5, 6, SourceResult::NoEntry},
      {"a loop ends after the fifth", 1000, 6, SourceResult::Failed},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own lists, since the transport counts its redirects by their size. They
    // are declared before the source so that they outlive the transport that refers to them.
    std::vector<HttpsRequest> requests;
    std::vector<std::uint64_t> moments;
    m_clock.Advance(5000); // long after any earlier turn
    CMusicBrainzSource source{m_settings, std::make_unique<RedirectingTransport>(c.redirects, m_clock, requests, moments),
                              m_limiter};
    CDiscEntry entry;
    EXPECT_EQ(source.LookUp(Disc(), entry).result, c.result);
    ASSERT_EQ(requests.size(), c.requests);
    // Starts at 1 because requests[0] went to the service's own address, and each later one is
    // compared with the one before it.
    for (std::size_t i = 1; i < requests.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(requests[i].url, "https://mirror.example/" + std::to_string(i));
      EXPECT_EQ(requests[i].headers, requests[0].headers);
      EXPECT_GE(moments[i] - moments[i - 1], 1000u); // never two within a second
    }
  }
}

// Here the transport reports a normal answer and the source itself must refuse the target. In the
// table above, the transport had already refused it as NotHttps.
TEST_F(SourceTest, ARedirectOutOfHttpsIsNotFollowed) {
  HttpsResponse redirect = Answer(301);
  redirect.location = "http://musicbrainz.org/ws/2/discid/x";
  const auto source = Source(redirect);
  CDiscEntry entry;
  const SourceOutcome outcome = source->LookUp(Disc(), entry);
  EXPECT_EQ(outcome.result, SourceResult::Failed);
  // The refused address must be in the detail, so that the failure's line can show where the
  // service pointed.
  EXPECT_NE(outcome.detail.find("http://musicbrainz.org"), std::string::npos);
  EXPECT_EQ(m_requests.size(), 1u);
}

TEST_F(SourceTest, ACancelledThreadSendsNothing) {
  const auto source = Source(Answer(404));
  brisko::platform::BlockingCallCancel cancel;
  brisko::platform::BlockingCallScope scope{cancel};
  // Cancelled before the lookup begins, on the thread the scope ties to it. The canned transport
  // knows nothing of cancels, so the lookup has to notice this before it reaches the transport.
  cancel.Cancel();
  CDiscEntry entry;
  EXPECT_EQ(source->LookUp(Disc(), entry).result, SourceResult::Cancelled);
  EXPECT_TRUE(m_requests.empty());
}

} // namespace

TEST_F(SourceTest, OfSeveralReleasesTheChooserPicks) {
  const std::string two = ReadFile(kSourceDir / "tests/musicbrainz/fixtures/exact_two_releases.json");
  struct TestCase {
    const char* name;
    int answer;
    SourceResult result;
    const char* title;
  };
  // The answer is an index into the offered list, from 0. With two releases, 2 is out of range and
  // must count as no choice, just like -1.
  const TestCase cases[] = {
      {"the second", 1, SourceResult::Found, "Harbour Lights (2021 Remaster)"},
      {"the first", 0, SourceResult::Found, "Harbour Lights"},
      {"none", -1, SourceResult::NotChosen, ""},
      {"past the end is none", 2, SourceResult::NotChosen, ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto source = Source(Answer(200, two));
    CRecordingChooser chooser{c.answer};
    // The source is given a plain pointer and does not own the chooser, which must still exist
    // when LookUp runs.
    source->SetChooser(&chooser);
    CDiscEntry entry;
    EXPECT_EQ(source->LookUp(Disc(), entry).result, c.result);
    EXPECT_EQ(entry.m_title, c.title);
    if (c.result == SourceResult::Found) {
      EXPECT_EQ(entry.m_discLength, 827);
    }
    // One lookup makes one offer, also when the chooser then picks nothing.
    ASSERT_EQ(chooser.m_offers.size(), 1u);
    ASSERT_EQ(chooser.m_offers[0].size(), 2u);
    const CCandidate& second = chooser.m_offers[0][1];
    EXPECT_EQ(second.source, "MusicBrainz (musicbrainz.org)");
    EXPECT_EQ(second.text,
              "Harbour Lights (2021 Remaster) / The Brisko Ensemble (2021, GB, 5012345678900, CD)");
    EXPECT_TRUE(second.utf8);
  }
}

TEST_F(SourceTest, TheDiscsCodesRankTheReleasesAndNameOneAlone) {
  const std::string two = ReadFile(kSourceDir / "tests/musicbrainz/fixtures/two_editions.json");
  const std::string first = "Harbour Lights";
  const std::string second = "Harbour Lights (2021 Remaster)";
  struct TestCase {
    const char* name;
    std::string mcn;
    std::vector<std::string> isrcs;
    bool asked;  // the chooser was offered the list
    std::vector<std::string> order;
    std::string lastOffered;
  };
  // A barcode outranks any number of ISRCs, and among ISRCs the release with more matches comes
  // first. Only a single best release is taken without asking. In the last case both match
  // equally, so the service's order stands and the list is offered. Empty strings are tracks
  // without a code and are not counted, hence 1/1 and not 1/3.
  const TestCase cases[] = {
      {"no codes: the service's order, asked", "", {}, true, {first, second},
       "Harbour Lights (2021 Remaster) / The Brisko Ensemble (2021, JP, Nippon Disc ND-1001, 4988001234567, CD, "
       "Japanese edition)"},
      {"the second's barcode", "4988001234567", {}, false, {second, first}, ""},
      {"the first's ISRCs", "", {"GBBRK1900001", "GBBRK1900002", "GBBRK1900003"}, false, {first, second}, ""},
      {"ISRCs of both, more of the second's", "", {"GBBRK1900001", "JPBRK2100002", "JPBRK2100003"}, false,
       {second, first}, ""},
      {"the first's ISRCs, the second's barcode: the barcode first", "4988001234567",
       {"GBBRK1900001", "GBBRK1900002", "GBBRK1900003"}, false, {second, first}, ""},
      {"one ISRC both carry: no single best", "", {"GBBRK1900001", "", ""}, true, {first, second},
       "Harbour Lights (2021 Remaster) / The Brisko Ensemble (2021, JP, Nippon Disc ND-1001, 4988001234567, CD, "
       "Japanese edition) [ISRC 1/1]"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto source = Source(Answer(200, two));
    CRecordingChooser chooser{0};
    // This chooser stands for a question put to the user, which a single best match makes
    // needless. The lister further down leaves the flag alone and gets the list even though the
    // barcode decides.
    chooser.m_asksTheUser = true;
    source->SetChooser(&chooser);
    CLookupDisc disc = Disc();
    disc.disc->mcn = c.mcn;
    disc.disc->isrcs = c.isrcs;
    CDiscEntry entry;
    const SourceOutcome outcome = source->LookUp(disc, entry);
    ASSERT_EQ(outcome.result, SourceResult::Found);
    // The chooser would answer 0, so the entry is the first of the ranked list whether it was
    // asked or not.
    EXPECT_EQ(entry.m_title, c.order.front());
    std::vector<std::string> order;
    // The candidates are kept in ranked order too, not in the order in which the service sent
    // them.
    for (const CDiscEntry& candidate : source->Candidates()) order.push_back(candidate.m_title);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(chooser.m_offers.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      ASSERT_EQ(chooser.m_offers[0].size(), 2u);
      EXPECT_EQ(chooser.m_offers[0][1].text, c.lastOffered);
    }
    const std::string id = entry.m_title == first ? "28168935-7c84-5304-af84-d68ee235802d"
                                                  : "e7538b06-39a9-54db-a0eb-88391e4c27b1";
    // The page belongs to the release that was taken, so it changes with the ranking.
    EXPECT_EQ(outcome.page, "https://musicbrainz.org/release/" + id);
    EXPECT_FALSE(outcome.stub);
  }
  // A list, or a choice by number, is handed every candidate, best first.
  const auto source = Source(Answer(200, two));
  // Index 1 counts in the ranked list. The barcode puts the second edition first, so 1 picks the
  // release the service listed first.
  CRecordingChooser lister{1};
  source->SetChooser(&lister);
  CLookupDisc disc = Disc();
  disc.disc->mcn = "4988001234567";
  CDiscEntry entry;
  ASSERT_EQ(source->LookUp(disc, entry).result, SourceResult::Found);
  ASSERT_EQ(lister.m_offers.size(), 1u);
  ASSERT_EQ(lister.m_offers[0].size(), 2u);
  EXPECT_EQ(lister.m_offers[0][0].text,
            "Harbour Lights (2021 Remaster) / The Brisko Ensemble (2021, JP, Nippon Disc ND-1001, 4988001234567, CD, "
            "Japanese edition) [バーコード一致]");
  EXPECT_EQ(entry.m_title, first) << "the second of the list";
  // The same facts as in the text, but one by one: label and catalogue number are separate here,
  // and the evidence stands without its brackets. The release ID appears only here. The order of
  // the pairs is checked as well.
  EXPECT_EQ(lister.m_offers[0][0].fields,
            (std::vector<std::pair<std::string, std::string>>{
                {"title", second}, {"artist", "The Brisko Ensemble"}, {"year", "2021"}, {"country", "JP"},
                {"label", "Nippon Disc"}, {"catalog_number", "ND-1001"}, {"barcode", "4988001234567"},
                {"format", "CD"}, {"disambiguation", "Japanese edition"}, {"evidence", "バーコード一致"},
                {"release", "e7538b06-39a9-54db-a0eb-88391e4c27b1"}}));
}

TEST_F(SourceTest, TheEntrysPageIsOnTheConfiguredHost) {
  m_settings.url = "https://mb.example.org:8443/";
  const auto stub = Source(Answer(200, ReadFile(kSourceDir / "tests/musicbrainz/fixtures/stub.json")));
  CDiscEntry entry;
  const SourceOutcome outcome = stub->LookUp(Disc(), entry);
  ASSERT_EQ(outcome.result, SourceResult::Found);
  EXPECT_TRUE(outcome.stub);
  // rfind with position 0 can match only at the start, so this asks for a prefix. A stub's page is
  // under /cdstub/, and the slash that ends the configured URL is not doubled.
  EXPECT_EQ(outcome.page.rfind("https://mb.example.org:8443/cdstub/", 0), 0u) << outcome.page;

  MusicBrainzReleaseFacts facts;
  facts.match = MusicBrainzMediumMatch::DiscId;
  facts.id = "e7538b06-39a9-54db-a0eb-88391e4c27b1";
  EXPECT_EQ(MusicBrainzEntryPage("https://musicbrainz.org", facts),
            "https://musicbrainz.org/release/e7538b06-39a9-54db-a0eb-88391e4c27b1");
  // The ID becomes part of a URL's path. One with slashes, dots or a question mark could lead to
  // another page, so it gives no page at all.
  facts.id = "e7538b06/../../x?y";
  EXPECT_EQ(MusicBrainzEntryPage("https://musicbrainz.org", facts), "") << "not an ID of the service";
  facts.id.clear();
  EXPECT_EQ(MusicBrainzEntryPage("https://musicbrainz.org", facts), "");
}

TEST_F(SourceTest, OneReleaseAsksNobody) {
  const auto source = Source(Answer(200, ReadFile(kSourceDir / "tests/musicbrainz/fixtures/stub.json")));
  // Asked, this chooser would pick nothing and the result would be NotChosen. Found therefore
  // shows that a single candidate is taken without an offer.
  CRecordingChooser chooser{-1};
  source->SetChooser(&chooser);
  CDiscEntry entry;
  EXPECT_EQ(source->LookUp(Disc(), entry).result, SourceResult::Found);
  EXPECT_TRUE(chooser.m_offers.empty());
}
