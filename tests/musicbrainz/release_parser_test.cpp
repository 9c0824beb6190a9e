//===- tests/musicbrainz/release_parser_test.cpp - The answer's JSON to entries -===//
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "musicbrainz/musicbrainz_settings.h"
#include "musicbrainz/release_parser.h"

namespace {

namespace fs = std::filesystem;

// Feeds JSON answers to ParseMusicBrainzAnswer and checks the three ways it can end: entries, no
// entry, or malformed with a reason. Whole answers come from fixture and sample files, while small
// faults and odd members are written inline. The caller's vectors and problem text are outputs
// that the parser resets, so several tests hand them over already filled. The longer overload also
// returns release facts, one for each candidate and in the same order.
const fs::path kSourceDir = BRISKO_SOURCE_DIR;
const fs::path kFixtures = kSourceDir / "tests" / "musicbrainz" / "fixtures";
// The samples are named after the disc ID they answer, so a test builds the path from the ID and
// ".json".
const fs::path kSamples = kSourceDir / "samples" / "musicbrainz";

constexpr const char* kSampleId = "_QP7WfNBD95JYTkFYuJqI4Vf5f0-";
constexpr const char* kJapaneseId = "H3XEMCnNreCiFC17uVdnleONGfs-";
constexpr const char* kTwelveId = "rhwEDuGRvoBXouvMFuHchMnHkXQ-";

// Reads bytes unchanged, which matters for the UTF-8 titles and for tests that cut the text at a
// byte. A file that can't be opened reads as empty.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Expected {
  std::string title;
  std::string artist;
  std::vector<std::string> tracks;
};

// One answer and what must come of it. The disc ID and track count describe the disc in the drive,
// not the file, so the same file can be tried with different discs.
struct FixtureCase {
  const char* name;
  fs::path file;
  const char* discId;
  // Picks the medium when the service matched by TOC: a CD with another number of tracks is passed
  // over.
  std::size_t trackCount;
  MusicBrainzAnswer answer;
  // In the order the parser must return them; left empty for the NoEntry cases.
  std::vector<Expected> candidates;
};

const std::vector<std::string> kSampleTracks = {"Morning Tide", "Salt and Rope", "Lantern Walk"};

// An exact answer is searched for the medium that lists the disc's ID; a TOC match goes by format
// and track count. multi_disc.json is used twice to show the first rule: with the sample's ID it
// gives the medium holding that disc, and with the Japanese ID and the same count of 3 it gives
// nothing.
TEST(ReleaseParser, AnswersOfEachShape) {
  const FixtureCase cases[] = {
      {"exact ID, two releases: both candidates, the original first",
       kFixtures / "exact_two_releases.json", kSampleId, 3, MusicBrainzAnswer::Entries,
       {{"Harbour Lights", "The Brisko Ensemble", kSampleTracks},
        {"Harbour Lights (2021 Remaster)", "The Brisko Ensemble",
         {"Morning Tide (Remastered)", "Salt and Rope (Remastered)", "Lantern Walk (Remastered)"}}}},
      {"Japanese titles, as UTF-8", kSamples / (std::string{kJapaneseId} + ".json"), kJapaneseId, 4,
       MusicBrainzAnswer::Entries,
       {{"夏の記憶", "青空楽団", {"夕立", "海辺の駅", "風鈴", "花火のあとで"}}}},
      {"multi-disc release: the medium holding the disc, not the first",
       kFixtures / "multi_disc.json", kSampleId, 3, MusicBrainzAnswer::Entries,
       {{"Harbour Lights: The Collection", "The Brisko Ensemble", kSampleTracks}}},
      {"join phrases, tracks in position order", kFixtures / "joinphrases.json", kSampleId, 3,
       MusicBrainzAnswer::Entries,
       {{"Tidewater Sessions", "Ana Moreira feat. Brisko Strings & Tom Ealing",
         {"Slack Water", "Spring Tide", "Neap"}}}},
      {"TOC match: the first CD with the disc's track count", kFixtures / "toc_match.json", kSampleId, 3,
       MusicBrainzAnswer::Entries,
       {{"Harbour Lights (Deluxe)", "The Brisko Ensemble",
         {"Morning Tide (Live)", "Salt and Rope (Live)", "Lantern Walk (Live)"}}}},
      {"TOC match of the twelve-track sample", kSamples / (std::string{kTwelveId} + ".json"), kTwelveId, 12,
       MusicBrainzAnswer::Entries,
       {{"Northbound Static", "Copper Valley",
         {"Ignition", "Gravel Roads", "Radio Silence", "Northbound", "Tin Roof Rain", "Second Gear",
          "Lamplighter", "Coyote Hour", "Dust Jacket", "The Long Straight", "Static Bloom",
          "Home by Ten"}}}},
      {"CD stub", kFixtures / "stub.json", kSampleId, 3, MusicBrainzAnswer::Entries,
       {{"Kitchen Tapes", "The Lodgers", {"Kettle On", "Draughts", "Last Bus"}}}},
      {"TOC match, no medium of format CD", kFixtures / "wrong_format.json", kSampleId, 3,
       MusicBrainzAnswer::NoEntry, {}},
      {"TOC match, CDs of other track counts", kFixtures / "track_count_mismatch.json", kSampleId, 3,
       MusicBrainzAnswer::NoEntry, {}},
      {"empty release list", kFixtures / "empty_list.json", kSampleId, 3, MusicBrainzAnswer::NoEntry, {}},
      {"exact answer for another disc ID: no medium holds ours", kFixtures / "multi_disc.json",
       kJapaneseId, 3, MusicBrainzAnswer::NoEntry, {}},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string json = ReadFile(c.file);
    // Stops on an unreadable file, which would otherwise look like a parser failure on empty text.
    ASSERT_FALSE(json.empty()) << c.file;
    std::vector<CDiscEntry> candidates(1); // replaced, not appended to
    // Must be cleared as well: NoEntry is a proper answer and leaves no reason behind, just as
    // Entries does.
    std::string problem = "stale";
    EXPECT_EQ(ParseMusicBrainzAnswer(json, c.discId, c.trackCount, candidates, problem), c.answer);
    EXPECT_EQ(problem, "");
    // Ends the test on a mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ(candidates.size(), c.candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(candidates[i].m_title, c.candidates[i].title);
      EXPECT_EQ(candidates[i].m_artist, c.candidates[i].artist);
      EXPECT_EQ(candidates[i].m_trackTitles, c.candidates[i].tracks);
    }
  }
}

struct TextCase {
  const char* name;
  std::string json;
  MusicBrainzAnswer answer;
};

// The inline cases are built around one fault each: the release without a title, for instance, has
// a proper CD medium and track, so the title alone can be the reason. All of them must end in
// Malformed, not in NoEntry.
TEST(ReleaseParser, MalformedAnswersGiveNoEntryAndAReason) {
  const std::string good = ReadFile(kFixtures / "exact_two_releases.json");
  // "Cut one byte short" drops the last closing brace and whatever follows it. The oversized
  // answer is well-formed JSON with an empty release list: its padding alone is
  // kMusicBrainzMaxAnswer bytes and the text around it goes over the limit, so size is what
  // refuses it. The 10000 brackets balance, which leaves their depth as the fault. The byte f6
  // before an "r" is not valid UTF-8.
  const TextCase cases[] = {
      {"empty", "", MusicBrainzAnswer::Malformed},
      {"not JSON", "<html>Service Unavailable</html>", MusicBrainzAnswer::Malformed},
      {"truncated", good.substr(0, good.size() / 2), MusicBrainzAnswer::Malformed},
      {"cut one byte short", good.substr(0, good.rfind('}')), MusicBrainzAnswer::Malformed},
      {"trailing garbage", good + "x", MusicBrainzAnswer::Malformed},
      {"a list", "[]", MusicBrainzAnswer::Malformed},
      {"a string", "\"releases\"", MusicBrainzAnswer::Malformed},
      {"an object of no shape", R"({"error": "Not Found"})", MusicBrainzAnswer::Malformed},
      {"releases not a list", R"({"releases": {}})", MusicBrainzAnswer::Malformed},
      {"a release not an object", R"({"releases": [3]})", MusicBrainzAnswer::Malformed},
      {"a release without title",
       R"({"releases": [{"media": [{"format": "CD", "tracks": [{"position": 1, "title": "a"}]}]}]})",
       MusicBrainzAnswer::Malformed},
      {"a track title not text",
       R"({"releases": [{"title": "t", "media": [{"format": "CD", "tracks": [{"position": 1, "title": 7}]}]}]})",
       MusicBrainzAnswer::Malformed},
      {"a track without position",
       R"({"releases": [{"title": "t", "media": [{"format": "CD", "tracks": [{"title": "a"}]}]}]})",
       MusicBrainzAnswer::Malformed},
      {"an artist credit without name",
       R"({"releases": [{"title": "t", "artist-credit": [{"joinphrase": ""}], "media": [{"format": "CD", "tracks": [{"position": 1, "title": "a"}]}]}]})",
       MusicBrainzAnswer::Malformed},
      {"discs not a list", R"({"id": "X", "releases": [{"title": "t", "media": [{"discs": "X"}]}]})",
       MusicBrainzAnswer::Malformed},
      {"a stub's tracks not a list", R"({"title": "t", "tracks": {}})", MusicBrainzAnswer::Malformed},
      {"a stub without title", R"({"artist": "a", "tracks": []})", MusicBrainzAnswer::Malformed},
      {"not UTF-8", "{\"title\": \"Bj\xf6rk\", \"tracks\": [{\"title\": \"a\"}]}", MusicBrainzAnswer::Malformed},
      {"nested deeper than any answer", std::string(5000, '[') + std::string(5000, ']'),
       MusicBrainzAnswer::Malformed},
      {"larger than 4 MiB", R"({"releases": [], "pad": ")" + std::string(kMusicBrainzMaxAnswer, 'x') + "\"}",
       MusicBrainzAnswer::Malformed},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with one entry, so the check below proves that a malformed answer empties the list.
    std::vector<CDiscEntry> candidates(1);
    std::string problem;
    EXPECT_EQ(ParseMusicBrainzAnswer(c.json, "X", 1, candidates, problem), c.answer);
    EXPECT_TRUE(candidates.empty());
    // Only the presence of a reason is checked here, not its wording.
    EXPECT_FALSE(problem.empty());
  }
}

TEST(ReleaseParser, ANulInATitleBecomesASpace) {
  const std::string json =
      R"({"title": "Side\u0000A", "artist": "x", "tracks": [{"title": "one\u0000two"}]})";
  std::vector<CDiscEntry> candidates;
  std::string problem;
  ASSERT_EQ(ParseMusicBrainzAnswer(json, "X", 1, candidates, problem), MusicBrainzAnswer::Entries);
  EXPECT_EQ(candidates[0].m_title, "Side A");
  EXPECT_EQ(candidates[0].m_trackTitles, std::vector<std::string>{"one two"});
}

// Without an "id" the answer is a TOC match, so the format decides. The first medium's format is
// null and it is skipped; the second is a CD whose null "discs" does no harm, and the track title
// "y" shows that it was the one taken.
TEST(ReleaseParser, NullMembersCountAsMissing) {
  // The service sends null for what it does not know: a medium's format, a
  // join phrase; such a medium is no CD, such a credit has no phrase.
  const std::string json = R"({"releases": [
      {"title": "t", "artist-credit": [{"name": "A", "joinphrase": null}],
       "media": [{"format": null, "tracks": [{"position": 1, "title": "x"}]},
                 {"format": "CD", "discs": null, "tracks": [{"position": 1, "title": "y"}]}]}]})";
  std::vector<CDiscEntry> candidates;
  std::string problem;
  ASSERT_EQ(ParseMusicBrainzAnswer(json, "X", 1, candidates, problem), MusicBrainzAnswer::Entries);
  EXPECT_EQ(candidates[0].m_artist, "A");
  EXPECT_EQ(candidates[0].m_trackTitles, std::vector<std::string>{"y"});
}

} // namespace

namespace {

// A filed disc in one release with the given members beside the ones the
// walk needs.
std::string ReleaseWith(const std::string& members) {
  // The members go in between two commas, so they must be at least one complete member with no
  // comma at either end. That is why the case without facts still passes a status. The ID "X"
  // stands both on the answer and in the medium's disc list, so the medium matches exactly.
  return R"({"id": "X", "releases": [{"title": "T", )" + members +
         R"(, "media": [{"format": "CD", "discs": [{"id": "X"}],
            "tracks": [{"position": 1, "title": "a"}]}]}]})";
}

} // namespace

// Facts are optional, unlike titles and tracks: a missing, null or oddly shaped one becomes an
// empty text and the release is still accepted.
TEST(ReleaseParser, TheFactsThatTellReleasesApartAreKeptWhereGiven) {
  struct TestCase {
    const char* name;
    std::string members;
    MusicBrainzReleaseFacts facts;
  };
  // The expected facts are year, country, label, catalogue number and barcode. The year is cut
  // from the date, so "2019-06-01" gives "2019". Label and number are looked for separately and
  // may come from different label-info elements: in the last case the first element has no label,
  // so the result pairs "Second" with "CAT-1".
  const TestCase cases[] = {
      {"all of them",
       R"("date": "2019-06-01", "country": "JP", "barcode": "4988001234567",
          "label-info": [{"label": {"name": "Nippon Disc"}, "catalog-number": "ND-1001"}])",
       {"2019", "JP", "Nippon Disc", "ND-1001", "4988001234567"}},
      {"none of them", R"("status": "Official")", {}},
      {"nulls and empty texts", R"("date": "", "country": null, "barcode": null, "label-info": null)",
       {}},
      // Shown only: a shape that is not text is passed over, not malformed.
      {"shapes that are not text",
       R"("date": 2019, "country": ["JP"], "label-info": [7, {"label": "x", "catalog-number": 5}])",
       {}},
      {"the first label and the first catalogue number, each where given",
       R"("date": "1987", "label-info": [{"label": null, "catalog-number": "CAT-1"},
          {"label": {"name": "Second"}, "catalog-number": "CAT-2"}])",
       {"1987", "", "Second", "CAT-1", ""}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CDiscEntry> candidates;
    std::vector<MusicBrainzReleaseFacts> facts;
    std::string problem;
    // The parser's reason is printed if the answer is turned down, as the JSON is put together
    // here and a slip in the members would end up as malformed.
    ASSERT_EQ(ParseMusicBrainzAnswer(ReleaseWith(c.members), "X", 1, candidates, facts, problem),
              MusicBrainzAnswer::Entries)
        << problem;
    ASSERT_EQ(facts.size(), 1u);
    EXPECT_EQ(facts[0].year, c.facts.year);
    EXPECT_EQ(facts[0].country, c.facts.country);
    EXPECT_EQ(facts[0].label, c.facts.label);
    EXPECT_EQ(facts[0].catalogNumber, c.facts.catalogNumber);
    EXPECT_EQ(facts[0].barcode, c.facts.barcode);
  }
}

// facts[i] describes candidates[i], so the two lists must have the same length and order. The
// years 2019 and 2021 tell the original from the remaster and would show a swap.
TEST(ReleaseParser, FactsGoInStepWithTheCandidates) {
  std::vector<CDiscEntry> candidates;
  std::vector<MusicBrainzReleaseFacts> facts;
  std::string problem;
  ASSERT_EQ(ParseMusicBrainzAnswer(ReadFile(kFixtures / "exact_two_releases.json"), kSampleId, 3,
                                   candidates, facts, problem),
            MusicBrainzAnswer::Entries);
  ASSERT_EQ(candidates.size(), 2u);
  ASSERT_EQ(facts.size(), 2u);
  EXPECT_EQ(facts[0].year, "2019");
  EXPECT_EQ(facts[1].year, "2021");
  EXPECT_EQ(facts[1].country, "GB");
  // A malformed answer leaves none behind.
  EXPECT_EQ(ParseMusicBrainzAnswer("[1]", kSampleId, 3, candidates, facts, problem),
            MusicBrainzAnswer::Malformed);
  EXPECT_TRUE(facts.empty());
}
