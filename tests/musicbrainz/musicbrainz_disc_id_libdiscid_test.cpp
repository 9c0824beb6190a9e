//===- tests/musicbrainz/musicbrainz_disc_id_libdiscid_test.cpp - The computed ID against libdiscid -===//
//
// The disc ID computed here (the Windows build's, over libcrypto's SHA-1 on
// this system) must be libdiscid's for every TOC, and refuse what libdiscid
// refuses: a table of edge cases, then a few hundred TOCs drawn from a fixed
// seed, some of them broken on purpose.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <discid/discid.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "musicbrainz/lookup_url.h"
#include "musicbrainz/musicbrainz_disc_id.h"

namespace {

struct DiscIdDeleter {
  void operator()(DiscId* disc) const { discid_free(disc); }
};

// libdiscid's ID of the TOC, its slots filled as libdiscid documents them;
// empty when it refuses the TOC.
std::string LibDiscId(const MusicBrainzToc& toc) {
  const int count = toc.lastTrack - toc.firstTrack + 1;
  if (toc.firstTrack < 1 || count < 1 || toc.lastTrack > 99 || static_cast<std::size_t>(count) != toc.offsets.size())
    return {};
  int slots[100] = {};
  slots[0] = toc.leadOut;
  for (int i = 0; i < count; ++i) slots[toc.firstTrack + i] = toc.offsets[static_cast<std::size_t>(i)];
  const std::unique_ptr<DiscId, DiscIdDeleter> disc{discid_new()};
  if (discid_put(disc.get(), toc.firstTrack, toc.lastTrack, slots) == 0) return {};
  return discid_get_id(disc.get());
}

std::vector<std::int32_t> Spaced(int count, std::int32_t first, std::int32_t step) {
  std::vector<std::int32_t> offsets;
  for (int i = 0; i < count; ++i) offsets.push_back(first + i * step);
  return offsets;
}

std::string Describe(const MusicBrainzToc& toc) {
  std::string text = std::to_string(toc.firstTrack) + ' ' + std::to_string(toc.lastTrack) + ' ' +
                     std::to_string(toc.leadOut);
  for (const std::int32_t offset : toc.offsets) text += ' ' + std::to_string(offset);
  return text;
}

TEST(MusicBrainzDiscIdAgainstLibDiscId, EdgeCases) {
  struct TestCase {
    const char* name;
    MusicBrainzToc toc;
    bool refused;
  };
  const TestCase cases[] = {
      {"one track", {1, 1, 20000, {150}}, false},
      {"one track ending where it starts", {1, 1, 150, {150}}, false},
      {"99 tracks", {1, 99, 400000, Spaced(99, 150, 4000)}, false},
      {"99 tracks on the longest disc", {1, 99, 405000, Spaced(99, 150, 4090)}, false},
      {"the first track 3", {3, 5, 60000, {150, 20000, 40000}}, false},
      {"the first track 99", {99, 99, 60000, {150}}, false},
      {"tracks 2 to 99", {2, 99, 405000, Spaced(98, 182, 4100)}, false},
      {"the longest lead-out", {1, 2, 405000, {150, 200000}}, false},
      {"a lead-out a frame too long", {1, 2, 405001, {150, 200000}}, true},
      {"a lead-out far too long", {1, 1, 0x7fffffff, {150}}, true},
      {"a track at frame 0", {1, 2, 60000, {0, 20000}}, false},
      {"a negative offset", {1, 2, 60000, {-5, 20000}}, false},
      {"two tracks at one offset", {1, 2, 60000, {150, 150}}, false},
      {"a lead-out of 0 frames", {1, 1, 0, {0}}, false},
      {"offsets out of order", {1, 3, 60000, {150, 40000, 20000}}, true},
      {"an offset after the lead-out", {1, 2, 30000, {150, 40000}}, true},
      {"a negative lead-out", {1, 1, -1, {150}}, true},
      {"the first track 3 at a negative offset", {3, 3, 60000, {-5}}, true},
      {"the first after the last", {3, 2, 60000, {}}, true},
      {"the first track 0", {0, 2, 60000, {0, 150, 20000}}, true},
      {"track 100", {1, 100, 405000, Spaced(100, 150, 4000)}, true},
      {"no tracks", {1, 0, 0, {}}, true},
      {"fewer offsets than tracks", {1, 3, 60000, {150, 20000}}, true},
      {"more offsets than tracks", {1, 2, 60000, {150, 20000, 40000}}, true},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = LibDiscId(c.toc);
    EXPECT_EQ(expected.empty(), c.refused) << "libdiscid: \"" << expected << '"';
    EXPECT_EQ(ComputeMusicBrainzDiscId(c.toc), expected);
  }
}

// TOCs as discs have them (first track 1, rising offsets within 90
// minutes) and as they should not be (another first track, a lead-out too
// long, offsets out of order or past the lead-out), drawn from one seed so
// that a failure comes back on the next run.
TEST(MusicBrainzDiscIdAgainstLibDiscId, GeneratedTocs) {
  std::mt19937 random{20261216};
  auto draw = [&random](int low, int high) { return std::uniform_int_distribution<int>{low, high}(random); };
  constexpr int kTocs = 400;
  int refused = 0;
  for (int n = 0; n < kTocs; ++n) {
    MusicBrainzToc toc;
    toc.firstTrack = draw(0, 3) == 0 ? draw(1, 99) : 1;
    toc.lastTrack = std::min(99, toc.firstTrack + draw(0, 30));
    std::int32_t at = draw(0, 1) == 0 ? 150 : draw(0, 20000);
    for (int track = toc.firstTrack; track <= toc.lastTrack; ++track) {
      toc.offsets.push_back(at);
      at += draw(0, 30000);
    }
    toc.leadOut = at;
    switch (draw(0, 9)) {
    case 0: // out of order
      if (toc.offsets.size() > 1) std::swap(toc.offsets.front(), toc.offsets.back());
      break;
    case 1: // past the lead-out
      toc.leadOut = toc.offsets.back() - draw(1, 1000);
      break;
    case 2: // around the longest disc libdiscid takes
      toc.leadOut = 405000 + draw(-2, 2);
      break;
    default:
      break;
    }
    SCOPED_TRACE(Describe(toc));
    const std::string expected = LibDiscId(toc);
    if (expected.empty()) ++refused;
    ASSERT_EQ(ComputeMusicBrainzDiscId(toc), expected);
  }
  // Both kinds were drawn, many of each.
  EXPECT_GT(refused, kTocs / 10);
  EXPECT_LT(refused, kTocs / 2);
}

// libdiscid's submission URL of the TOC, empty when it refuses the TOC.
std::string LibDiscIdSubmissionUrl(const MusicBrainzToc& toc) {
  int slots[100] = {};
  slots[0] = toc.leadOut;
  for (std::size_t i = 0; i < toc.offsets.size(); ++i)
    slots[toc.firstTrack + static_cast<int>(i)] = toc.offsets[i];
  const std::unique_ptr<DiscId, DiscIdDeleter> disc{discid_new()};
  if (discid_put(disc.get(), toc.firstTrack, toc.lastTrack, slots) == 0) return {};
  return discid_get_submission_url(disc.get());
}

TEST(MusicBrainzAttachUrlAgainstLibDiscId, TheSameUrlOnTheServicesHost) {
  const MusicBrainzToc tocs[] = {
      {1, 3, 62036, {150, 19157, 40795}},                    // the sample disc
      {1, 1, 20000, {150}},                                  // one track
      {1, 99, 400000, Spaced(99, 150, 4000)},                // 99 tracks
      {1, 14, 239147, {182, 17980, 35457, 54990, 73180, 88802, 110545, 132712, 144662, 156940, 174895, 193942,
                       207395, 230930}},                    // Mama Said, a real pressing
  };
  for (const MusicBrainzToc& toc : tocs) {
    SCOPED_TRACE(Describe(toc));
    const std::string theirs = LibDiscIdSubmissionUrl(toc);
    ASSERT_FALSE(theirs.empty());
    // libdiscid names the service's own host, over http or https by its version.
    const std::string host = theirs.substr(0, theirs.find("/cdtoc/"));
    EXPECT_EQ(MusicBrainzAttachUrl(host, toc), theirs);
    EXPECT_EQ(MusicBrainzAttachUrl(host + "/", toc), theirs);
  }
  EXPECT_EQ(MusicBrainzAttachUrl("https://127.0.0.1:8443", tocs[0]),
            "https://127.0.0.1:8443/cdtoc/attach?id=_QP7WfNBD95JYTkFYuJqI4Vf5f0-&tracks=3"
            "&toc=1+3+62036+150+19157+40795");
  EXPECT_EQ(MusicBrainzAttachUrl("https://musicbrainz.org", MusicBrainzToc{}), "");
}

} // namespace
