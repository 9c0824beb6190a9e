//===- tests/musicbrainz/musicbrainz_toc_test.cpp - Disc ID, TOC parameter, URL -===//
#include <gtest/gtest.h>

#include <discid/discid.h>

#include <memory>
#include <string>
#include <vector>

#include "musicbrainz/lookup_url.h"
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

// However many slashes end the base, one stands before "ws". A port and a path in the base are
// kept, and the disc ID is put in as given, even one like "X".
TEST(MusicBrainzLookupUrl, IsTheOneDiscIdRequest) {
  const MusicBrainzToc toc = MusicBrainzTocFromToc(TocOfFrames({150, 19157, 40795, 62036}));
  const char* expected =
      "https://musicbrainz.org/ws/2/discid/_QP7WfNBD95JYTkFYuJqI4Vf5f0-"
      "?toc=1+3+62036+150+19157+40795&cdstubs=yes&inc=artist-credits+recordings&fmt=json";
  for (const char* base : {"https://musicbrainz.org", "https://musicbrainz.org/", "https://musicbrainz.org//"}) {
    SCOPED_TRACE(base);
    EXPECT_EQ(MusicBrainzLookupUrl(base, MusicBrainzDiscId(toc), toc), expected);
  }
  EXPECT_EQ(MusicBrainzLookupUrl("https://127.0.0.1:8443/mirror", "X", toc),
            "https://127.0.0.1:8443/mirror/ws/2/discid/X"
            "?toc=1+3+62036+150+19157+40795&cdstubs=yes&inc=artist-credits+recordings&fmt=json");
}

} // namespace
