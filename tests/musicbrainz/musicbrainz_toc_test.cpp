//===- tests/musicbrainz/musicbrainz_toc_test.cpp - Disc ID, TOC parameter, URL -===//
#include <gtest/gtest.h>

#include <discid/discid.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cddb/cddb_client.h"
#include "musicbrainz/lookup_url.h"
#include "musicbrainz/musicbrainz_disc_id.h"
#include "musicbrainz/musicbrainz_toc.h"

namespace {

// Follows a disc from its TOC to the lookup URL: frames become a Toc, MusicBrainzTocFromToc makes
// a MusicBrainzToc of it, and from that come the disc ID, the TOC parameter and the URL. Known IDs
// serve as answers, and the parameter is also compared with the string libdiscid itself builds. In
// the frame lists the last number is the lead-out, so {150} alone is a disc without tracks.
Toc TocOfFrames(const std::vector<int>& frames) {
  Toc toc;
  for (int f : frames) toc.push_back(CMsfPosition{f / 4500, f % 4500 / 75, f % 75});
  return toc;
}

// libdiscid's own TOC string ("first last leadout offsets...") for a TOC
// put to it track number by track number.
std::string LibDiscIdTocString(int first, int last, int leadOut, const std::vector<int>& offsets) {
  // Slot 0 holds the lead-out and slots 1 to 99 the tracks by number, as discid_put expects. With
  // first = 3, three offsets go to slots 3, 4 and 5.
  int slots[100] = {};
  slots[0] = leadOut;
  for (std::size_t i = 0; i < offsets.size(); ++i) slots[first + static_cast<int>(i)] = offsets[i];
  std::unique_ptr<DiscId, void (*)(DiscId*)> disc{discid_new(), discid_free};
  // discid_put returns 0 when it refuses the TOC. The empty string returned then matches no
  // expected parameter, so the comparison fails visibly.
  if (discid_put(disc.get(), first, last, slots) == 0) return {};
  // The string belongs to the disc handle. Returning std::string copies it before the handle is
  // freed.
  return discid_get_toc_string(disc.get());
}

std::string WithSpaces(std::string text) {
  for (char& ch : text)
    if (ch == '+') ch = ' ';
  return text;
}

struct TocCase {
  const char* name;
  std::vector<int> frames; // track starts, then the lead-out
  // Null where no known ID is at hand; the test then checks just the length.
  const char* discId;      // known answer
  const char* tocParameter;
};

const TocCase kTocCases[] = {
    // The example of the service's own description of the disc ID.
    {"six tracks", {150, 15363, 32314, 46592, 63414, 80489, 95462}, "49HHV7Eb8UKF3aQiNmu1GR8vKTY-",
     "1+6+95462+150+15363+32314+46592+63414+80489"},
    // The sample discs of samples/discs.
    {"sample", {150, 19157, 40795, 62036}, "_QP7WfNBD95JYTkFYuJqI4Vf5f0-", "1+3+62036+150+19157+40795"},
    {"japanese", {150, 17250, 33980, 52111, 70560}, "H3XEMCnNreCiFC17uVdnleONGfs-",
     "1+4+70560+150+17250+33980+52111"},
    {"one track", {150, 20000}, nullptr, "1+1+20000+150"},
};

TEST(MusicBrainzToc, DiscIdAndTocParameterOfKnownDiscs) {
  for (const TocCase& c : kTocCases) {
    SCOPED_TRACE(c.name);
    const MusicBrainzToc toc = MusicBrainzTocFromToc(TocOfFrames(c.frames));
    EXPECT_EQ(toc.firstTrack, 1);
    EXPECT_EQ(toc.lastTrack, static_cast<int>(c.frames.size() - 1));
    EXPECT_EQ(MusicBrainzTocParameter(toc), c.tocParameter);
    const std::string id = MusicBrainzDiscId(toc);
    if (c.discId != nullptr) {
      EXPECT_EQ(id, c.discId);
    }
    // A SHA-1 digest has 20 bytes, and base64 turns them, padded, into 7 groups of 4 characters:
    // 28.
    EXPECT_EQ(id.size(), 28u);
    // The parameter is libdiscid's TOC string with '+' for ' '.
    std::vector<int> offsets(c.frames.begin(), c.frames.end() - 1);
    EXPECT_EQ(WithSpaces(c.tocParameter),
              LibDiscIdTocString(1, static_cast<int>(offsets.size()), c.frames.back(), offsets));
  }
}

// The track numbers go into the ID as well as the offsets: the same three offsets numbered 1 to 3
// must give another ID than numbered 3 to 5.
TEST(MusicBrainzToc, DiscIdOfAFirstTrackOtherThanOne) {
  MusicBrainzToc toc;
  toc.firstTrack = 3;
  toc.lastTrack = 5;
  toc.leadOut = 60000;
  toc.offsets = {150, 20000, 40000};
  EXPECT_EQ(MusicBrainzDiscId(toc).size(), 28u);
  EXPECT_NE(MusicBrainzDiscId(toc), MusicBrainzDiscId({1, 3, 60000, {150, 20000, 40000}}));
  EXPECT_EQ(MusicBrainzTocParameter(toc), "3+5+60000+150+20000+40000");
  EXPECT_EQ(WithSpaces(MusicBrainzTocParameter(toc)), LibDiscIdTocString(3, 5, 60000, {150, 20000, 40000}));
}

// A refusal is an empty string, so callers must test for it before building a URL.
TEST(MusicBrainzToc, RefusedTocsHaveNoDiscId) {
  struct Case {
    const char* name;
    MusicBrainzToc toc;
  };
  const Case cases[] = {
      {"no tracks", {1, 0, 0, {}}},
      {"offsets out of order", {1, 2, 60000, {20000, 150}}},
      {"lead-out before the last track", {1, 2, 10000, {150, 20000}}},
      {"count and offsets disagree", {1, 3, 60000, {150, 20000}}},
      {"track 100", {1, 100, 400000, std::vector<std::int32_t>(100, 150)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MusicBrainzDiscId(c.toc), "");
  }
}

// lastTrack 0 marks a TOC without tracks, both for an empty list and for a lone lead-out.
TEST(MusicBrainzToc, ATocWithoutTracksIsEmpty) {
  EXPECT_EQ(MusicBrainzTocFromToc({}).lastTrack, 0);
  EXPECT_EQ(MusicBrainzTocFromToc(TocOfFrames({150})).lastTrack, 0);
}

constexpr TrackType A = TrackType::Audio;
constexpr TrackType D = TrackType::Data;

CDisc DiscOf(const std::vector<int>& frames, const std::vector<TrackType>& types) {
  CDisc disc;
  disc.toc = TocOfFrames(frames);
  disc.lastTrack = static_cast<int>(types.size());
  disc.trackTypes = types;
  return disc;
}

// libdiscid's reading of a disc from a drive, put to it by hand: the audio
// session alone (the first track to the last audio track), and when data
// tracks follow, the lead-out 11400 frames before the first of them. The ID
// and the TOC string, or two empty strings when it refuses.
std::pair<std::string, std::string> LibDiscIdOfDrive(const std::vector<int>& frames,
                                                      const std::vector<TrackType>& types) {
  int lastAudio = 0;
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i] == A) lastAudio = static_cast<int>(i) + 1;
  if (lastAudio == 0) return {};
  int slots[100] = {};
  const bool trailingData = static_cast<std::size_t>(lastAudio) < types.size();
  slots[0] = trailingData ? frames[static_cast<std::size_t>(lastAudio)] - 11400 : frames.back();
  for (int track = 1; track <= lastAudio; ++track) slots[track] = frames[static_cast<std::size_t>(track - 1)];
  std::unique_ptr<DiscId, void (*)(DiscId*)> disc{discid_new(), discid_free};
  if (discid_put(disc.get(), 1, lastAudio, slots) == 0) return {};
  return {discid_get_id(disc.get()), discid_get_toc_string(disc.get())};
}

TEST(MusicBrainzToc, DataTracksAsMusicBrainzFilesThem) {
  struct TestCase {
    const char* name;
    std::vector<int> frames; // track starts, then the lead-out
    std::vector<TrackType> types;
    DWORD cddbId;            // every track, the real lead-out
    const char* discId;      // known answer, or nullptr: libdiscid's
    const char* tocParameter;
  };
  const TestCase cases[] = {
      // A real enhanced CD, as the service files it.
      {"enhanced CD",
       {150, 12767, 40487, 63225, 93410, 118115, 151865, 184340, 215260, 247455, 281735, 333801},
       {A, A, A, A, A, A, A, A, A, A, D},
       0x9e11600b,
       "9AQWqQ0eCCwktwPPrIUIYkUw2Uo-",
       "1+10+270335+150+12767+40487+63225+93410+118115+151865+184340+215260+247455"},
      {"two data tracks after the audio", {150, 19157, 40795, 62036, 90000}, {A, A, D, D}, 0,
       nullptr, "1+2+29395+150+19157"},
      {"a data track first stays", {150, 19157, 40795, 62036}, {D, A, A}, 0x1a033903, nullptr,
       "1+3+62036+150+19157+40795"},
      {"a data track between audio tracks stays", {150, 19157, 40795, 62036}, {A, D, A}, 0x1a033903,
       nullptr, "1+3+62036+150+19157+40795"},
      {"data tracks only", {150, 19157, 40795, 62036}, {D, D, D}, 0x1a033903, "", "1+0+0"},
      {"audio only", {150, 19157, 40795, 62036}, {A, A, A}, 0x1a033903, "_QP7WfNBD95JYTkFYuJqI4Vf5f0-",
       "1+3+62036+150+19157+40795"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CDisc disc = DiscOf(c.frames, c.types);
    if (c.cddbId != 0) {
      EXPECT_EQ(CCddbClient::ComputeDiscId(disc.toc), c.cddbId) << "the CDDB ID counts every track";
    }
    const MusicBrainzToc toc = MusicBrainzTocFromDisc(disc);
    EXPECT_EQ(MusicBrainzTocParameter(toc), c.tocParameter);
    const auto [libId, libToc] = LibDiscIdOfDrive(c.frames, c.types);
    const std::string expected = c.discId != nullptr ? c.discId : libId;
    EXPECT_EQ(MusicBrainzDiscId(toc), expected);
    EXPECT_EQ(ComputeMusicBrainzDiscId(toc), expected);
    EXPECT_EQ(libId, expected);
    if (!libToc.empty()) {
      EXPECT_EQ(WithSpaces(MusicBrainzTocParameter(toc)), libToc);
    }
  }
}

// Discs as drives hold them (first track 1, rising offsets, any mix of
// audio and data tracks, the data ones mostly at the end as on an enhanced
// CD) held against libdiscid's reading of them, from one seed so that a
// failure comes back on the next run.
TEST(MusicBrainzToc, DiscsWithDataTracksAgainstLibDiscId) {
  std::mt19937 random{20261231};
  auto draw = [&random](int low, int high) { return std::uniform_int_distribution<int>{low, high}(random); };
  int enhanced = 0;
  for (int n = 0; n < 400; ++n) {
    const int count = draw(1, 99);
    std::vector<int> frames;
    int at = draw(0, 3) == 0 ? draw(0, 20000) : 150;
    for (int track = 0; track <= count; ++track) {
      frames.push_back(at);
      at += draw(11401, 30000) / (count > 40 ? 8 : 1) + 1;
    }
    std::vector<TrackType> types(static_cast<std::size_t>(count), A);
    switch (draw(0, 4)) {
    case 0: // audio only
      break;
    case 1: // data first
      types.front() = D;
      break;
    case 2: // anywhere
      for (TrackType& type : types) type = draw(0, 4) == 0 ? D : A;
      break;
    default: // an enhanced CD: one or two data tracks at the end
      for (int i = 0, tail = std::min(count, draw(1, 2)); i < tail; ++i)
        types[static_cast<std::size_t>(count - 1 - i)] = D;
      break;
    }
    if (types.back() == D) ++enhanced;
    SCOPED_TRACE(testing::Message() << "disc " << n << ", " << count << " tracks");
    const MusicBrainzToc toc = MusicBrainzTocFromDisc(DiscOf(frames, types));
    const auto [libId, libToc] = LibDiscIdOfDrive(frames, types);
    ASSERT_EQ(MusicBrainzDiscId(toc), libId);
    ASSERT_EQ(ComputeMusicBrainzDiscId(toc), libId);
    if (!libToc.empty()) {
      ASSERT_EQ(WithSpaces(MusicBrainzTocParameter(toc)), libToc);
    }
  }
  EXPECT_GT(enhanced, 100);
}

TEST(MusicBrainzLookupUrl, IsTheOneDiscIdRequest) {
  const MusicBrainzToc toc = MusicBrainzTocFromToc(TocOfFrames({150, 19157, 40795, 62036}));
  const char* expected =
      "https://musicbrainz.org/ws/2/discid/_QP7WfNBD95JYTkFYuJqI4Vf5f0-"
      "?toc=1+3+62036+150+19157+40795&cdstubs=yes&inc=artist-credits+recordings+isrcs&fmt=json";
  for (const char* base : {"https://musicbrainz.org", "https://musicbrainz.org/", "https://musicbrainz.org//"}) {
    SCOPED_TRACE(base);
    EXPECT_EQ(MusicBrainzLookupUrl(base, MusicBrainzDiscId(toc), toc), expected);
  }
  EXPECT_EQ(MusicBrainzLookupUrl("https://127.0.0.1:8443/mirror", "X", toc),
            "https://127.0.0.1:8443/mirror/ws/2/discid/X"
            "?toc=1+3+62036+150+19157+40795&cdstubs=yes&inc=artist-credits+recordings+isrcs&fmt=json");
}

} // namespace
