//===- tests/musicbrainz/candidate_ranking_test.cpp - Which release the disc is -===//
#include "musicbrainz/candidate_ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Match = MusicBrainzMediumMatch;

// A barcode and an MCN agree here in just two forms: 13 digits equal to the MCN, or 12 digits
// equal to the MCN after one leading 0. Looser rules fail rows of this table: padding a short
// barcode with zeros would accept the 11-digit one, and stripping leading zeros would accept the
// 14-digit one.
TEST(CandidateRanking, BarcodesInEanAndUpcFormsAreTheMcn) {
  struct TestCase {
    const char* barcode;
    const char* mcn;
    bool same;
  };
  const TestCase cases[] = {
      {"4988001234567", "4988001234567", true},  // EAN-13
      {"077778620921", "0077778620921", true},   // UPC-A: the MCN adds a 0
      {"0077778620921", "0077778620921", true},  // a UPC-A filed as EAN-13
      {"077778620921", "1077778620921", false},  // 12 digits after another digit
      {"4988001234568", "4988001234567", false},
      {"", "0000000000000", false},              // no barcode is no match
      {"", "", false},
      {"4988001234567", "", false},              // a disc without an MCN
      {"98800123456", "0098800123456", false},   // 11 digits: neither form
      {"04988001234567", "4988001234567", false}, // 14 (GTIN-14): not the MCN's
  };
  for (const TestCase& c : cases) {
    // EXPECT_EQ prints only the two bools, so the trace is what names the failing pair.
    SCOPED_TRACE(std::string{c.barcode} + " / " + c.mcn);
    EXPECT_EQ(BarcodeIsMcn(c.barcode, c.mcn), c.same);
  }
}

CDisc DiscWith(std::string mcn, std::vector<std::string> isrcs) {
  CDisc disc;
  disc.mcn = std::move(mcn);
  disc.isrcs = std::move(isrcs);
  return disc;
}

// The status defaults to official, so a row names one only where the status is part of what it
// tests.
MusicBrainzReleaseFacts Release(Match match, std::string barcode, std::vector<std::string> isrcs,
                                std::string status = "Official") {
  MusicBrainzReleaseFacts facts;
  facts.match = match;
  facts.barcode = std::move(barcode);
  facts.isrcs = std::move(isrcs);
  facts.status = std::move(status);
  return facts;
}

TEST(CandidateRanking, EvidenceCountsWhatTheDiscAndTheReleaseShare) {
  // One of the four ISRCs is empty and is not counted, which is why the totals in the table are 3
  // and not 4.
  const CDisc disc = DiscWith("0077778620921", {"USCA29000001", "", "USCA29000003", "USCA29000004"});
  struct TestCase {
    const char* name;
    MusicBrainzReleaseFacts facts;
    // The braced values stand for, in order: matched by disc ID, barcode equal to the MCN, ISRCs
    // shared, ISRCs the disc has, official status. Only Match::DiscId sets the first; a match by
    // TOC, track lengths or track count leaves it false.
    MusicBrainzEvidence evidence;
  };
  const TestCase cases[] = {
      {"all of it", Release(Match::DiscId, "077778620921", {"USCA29000001", "USCA29000003", "USCA29000004"}),
       {true, true, 3, 3, true}},
      {"a fuzzy match, another barcode, one ISRC, a bootleg",
       Release(Match::Toc, "077778620938", {"XXXX00000000", "USCA29000003"}, "Bootleg"),
       {false, false, 1, 3, false}},
      {"an ISRC the release lists twice counts once",
       Release(Match::TrackLengths, "", {"USCA29000001", "USCA29000001"}, "Promotion"),
       {false, false, 1, 3, false}},
      {"nothing known", Release(Match::TrackCount, "", {}, ""), {false, false, 0, 3, false}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EvidenceOf(disc, c.facts), c.evidence);
  }
  // A disc without codes gives no evidence but the match and the status.
  EXPECT_EQ(EvidenceOf(CDisc{}, Release(Match::DiscId, "0000000000000", {"USCA29000001"})),
            (MusicBrainzEvidence{true, false, 0, 0, true}));
}

// Candidates are compared by disc ID, then barcode, then the number of shared ISRCs, then official
// status; what is still equal keeps its incoming order, so the sort has to be stable.
TEST(CandidateRanking, StrongerEvidenceFirstTiesInTheServicesOrder) {
  struct TestCase {
    const char* name;
    std::vector<MusicBrainzEvidence> evidence;
    // Indices into evidence, best first: with 3, 11 and 0 shared ISRCs the order is {1, 0, 2}.
    std::vector<std::size_t> order;
    // True only where the best candidate beats the runner-up by codes, that is by the barcode or
    // by more ISRCs. A lead by official status alone, or by the disc ID over a fuzzy match, still
    // leaves the choice to the user.
    bool takenWithoutAsking;
  };
  const TestCase cases[] = {
      {"the disc ID over a barcode of a fuzzy match",
       {{false, true, 0, 0, true}, {true, false, 0, 0, true}}, {1, 0}, false},
      {"the barcode over ISRCs", {{true, false, 12, 12, true}, {true, true, 0, 12, true}}, {1, 0}, true},
      {"more ISRCs first", {{true, false, 3, 12, true}, {true, false, 11, 12, true}, {true, false, 0, 12, true}},
       {1, 0, 2}, true},
      {"official over a bootleg of the same evidence",
       {{true, false, 0, 0, false}, {true, false, 0, 0, true}}, {1, 0}, false},
      {"status does not make a best by codes",
       {{true, true, 0, 0, false}, {true, true, 0, 0, true}}, {1, 0}, false},
      {"ties keep the service's order",
       {{true, false, 0, 0, true}, {true, false, 0, 0, true}, {true, false, 0, 0, true}}, {0, 1, 2}, false},
      {"equal ISRC counts are no single best",
       {{true, false, 5, 12, true}, {true, false, 5, 12, true}}, {0, 1}, false},
      {"the best by barcode alone", {{true, false, 0, 0, true}, {true, true, 0, 0, false}}, {1, 0}, true},
      {"one candidate", {{true, false, 0, 0, true}}, {0}, false},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::size_t> order = RankByEvidence(c.evidence);
    EXPECT_EQ(order, c.order);
    // The decision takes evidence that is already ranked, so the list is rebuilt through the
    // indices before it is passed on.
    std::vector<MusicBrainzEvidence> ranked;
    for (const std::size_t i : order) ranked.push_back(c.evidence[i]);
    EXPECT_EQ(BestTakenWithoutAsking(ranked), c.takenWithoutAsking);
  }
}

// The text names only codes that agree, barcode first. The disc ID and the status never show, and
// a count of 0 shared ISRCs is left out even when the disc has 12, so evidence without agreeing
// codes gives an empty text.
TEST(CandidateRanking, TheEvidenceIsSaid) {
  struct TestCase {
    MusicBrainzEvidence evidence;
    const char* text;
  };
  const TestCase cases[] = {
      {{true, true, 11, 12, true}, "バーコード一致, ISRC 11/12"},
      {{false, true, 0, 12, true}, "バーコード一致"},
      {{true, false, 1, 4, false}, "ISRC 1/4"},
      {{true, false, 0, 4, true}, ""},
      {{true, false, 0, 0, true}, ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EvidenceText(c.evidence), c.text);
  }
}

} // namespace
