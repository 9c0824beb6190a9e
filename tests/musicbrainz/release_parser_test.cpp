//===- tests/musicbrainz/release_parser_test.cpp - The answer's JSON to entries -===//
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "musicbrainz/musicbrainz_settings.h"
#include "musicbrainz/release_parser.h"
#include "platform/cancel/blocking_cancel.h"

namespace {

namespace fs = std::filesystem;

// BRISKO_SOURCE_DIR is not defined in the code here, so the build has to supply it as a path. The
// two directories below are made from this object when the program starts. That works because
// objects in one source file are initialised in the order they are declared, so keep this one
// first.
const fs::path kSourceDir = BRISKO_SOURCE_DIR;
const fs::path kFixtures = kSourceDir / "tests" / "musicbrainz" / "fixtures";
const fs::path kSamples = kSourceDir / "samples" / "musicbrainz";

// These IDs serve twice: as the disc asked for and, for the files under samples/musicbrainz, as
// the file name before ".json". Changing the Japanese or the twelve-track ID therefore means
// renaming its sample too.
constexpr const char* kSampleId = "_QP7WfNBD95JYTkFYuJqI4Vf5f0-";
constexpr const char* kJapaneseId = "H3XEMCnNreCiFC17uVdnleONGfs-";
constexpr const char* kTwelveId = "rhwEDuGRvoBXouvMFuHchMnHkXQ-";

// Binary mode keeps the bytes as they are on disk, which matters for the UTF-8 titles and for the
// tests that cut the text at a byte. A file that cannot be opened throws nothing and gives an
// empty string. The table tests over many files therefore check for empty text first, so that a
// missing fixture is not mistaken for a parser result.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What one candidate must look like. The track titles are compared as a whole vector, so their
// number and order count as well as their text.
struct Expected {
  std::string title;
  std::string artist;
  std::vector<std::string> tracks;
};

// One stored answer and the disc it is read for. The candidates are listed in the order the parser
// must return them, and a row that expects NoEntry leaves the list empty.
struct FixtureCase {
  const char* name;
  fs::path file;
  const char* discId;
  // The disc's own number of tracks, not the file's. It picks the medium when the release list was
  // matched on the TOC rather than on the disc ID.
  std::size_t trackCount;
  MusicBrainzAnswer answer;
  std::vector<Expected> candidates;
};

const std::vector<std::string> kSampleTracks = {"Morning Tide", "Salt and Rope", "Lantern Walk"};

// Runs each stored answer through the overload without facts. NoEntry is a good answer that holds
// nothing for this disc, so it comes with an empty problem text, unlike Malformed in the next
// test. The file multi_disc.json is used twice: with the sample ID it yields the three-track
// medium, and with the Japanese ID and the same count of 3 it yields nothing, so an exact answer
// does not fall back on the track count.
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
    ASSERT_FALSE(json.empty()) << c.file;
    std::vector<CDiscEntry> candidates(1); // replaced, not appended to
    // Starts with text so that a parser that merely leaves the string alone fails the check for an
    // empty problem below.
    std::string problem = "stale";
    EXPECT_EQ(ParseMusicBrainzAnswer(json, c.discId, c.trackCount, candidates, problem), c.answer);
    EXPECT_EQ(problem, "");
    // Must stop the test on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(candidates.size(), c.candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(candidates[i].m_title, c.candidates[i].title);
      EXPECT_EQ(candidates[i].m_artist, c.candidates[i].artist);
      EXPECT_EQ(candidates[i].m_trackTitles, c.candidates[i].tracks);
    }
  }
}

// An answer written out in the test instead of read from a fixture. The JSON is a std::string
// because some rows are computed, such as the truncated and the oversized ones.
struct TextCase {
  const char* name;
  std::string json;
  MusicBrainzAnswer answer;
};

// One broken member is enough to refuse the whole answer: no partial candidates come back, and the
// problem text says something. Several rows hold a CD with one track and are asked for a disc of
// one track, so they would give an entry but for the single defect they are named after.
TEST(ReleaseParser, MalformedAnswersGiveNoEntryAndAReason) {
  const std::string good = ReadFile(kFixtures / "exact_two_releases.json");
  // The broken rows differ from a good answer in one respect where possible. The oversized one is
  // valid JSON whose padding alone has kMusicBrainzMaxAnswer bytes, so the text around it pushes
  // the total over the limit. The row that is not UTF-8 holds the lone byte F6, and the escape
  // ends there because the next letter, r, is no hexadecimal digit.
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
    // Begins with one entry, so an empty list afterwards shows that the parser cleared it.
    std::vector<CDiscEntry> candidates(1);
    std::string problem;
    EXPECT_EQ(ParseMusicBrainzAnswer(c.json, "X", 1, candidates, problem), c.answer);
    EXPECT_TRUE(candidates.empty());
    EXPECT_FALSE(problem.empty());
  }
}

// JSON may carry a NUL as an escape, and a std::string can hold it, but code that reads the title
// as a C string would stop there. The raw literal passes the backslash sequence to the parser
// undecoded, so it is the JSON decoding that produces the NUL. Only that one character is
// replaced, so the text after it survives.
TEST(ReleaseParser, ANulInATitleBecomesASpace) {
  const std::string json =
      R"({"title": "Side\u0000A", "artist": "x", "tracks": [{"title": "one\u0000two"}]})";
  std::vector<CDiscEntry> candidates;
  std::string problem;
  ASSERT_EQ(ParseMusicBrainzAnswer(json, "X", 1, candidates, problem), MusicBrainzAnswer::Entries);
  EXPECT_EQ(candidates[0].m_title, "Side A");
  EXPECT_EQ(candidates[0].m_trackTitles, std::vector<std::string>{"one two"});
}

// Here null must act like an absent member, not like a member of the wrong type, which would make
// the answer malformed. The first medium has the right track count but no format, so it is passed
// over. The second is taken although its disc list is null, which gives "y" and not "x".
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
  // The members are pasted between two commas, so they must be a non-empty, comma-separated list
  // without a comma at either end; empty text would leave two commas in a row and break the JSON.
  // That is why the row without facts passes a status instead. The medium lists the disc "X", so
  // the release matches by ID and only the pasted members vary.
  return R"({"id": "X", "releases": [{"title": "T", )" + members +
         R"(, "media": [{"format": "CD", "discs": [{"id": "X"}],
            "tracks": [{"position": 1, "title": "a"}]}]}]})";
}

} // namespace

// Facts are extras: a missing, null or wrongly typed one becomes an empty string and the release
// is still an entry. Of the date only the year is kept, so "2019-06-01" gives "2019".
TEST(ReleaseParser, TheFactsThatTellReleasesApartAreKeptWhereGiven) {
  struct TestCase {
    const char* name;
    std::string members;
    MusicBrainzReleaseFacts facts;
  };
  // The expected facts are filled by position: year, country, label, catalogue number, barcode. In
  // the last row label and number are searched for separately, so "Second" comes from the second
  // label-info item and "CAT-1" from the first.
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

// The two lists are parallel: facts[i] describes candidates[i], so a change that drops or reorders
// candidates must do the same to the facts. The vectors are used again for the malformed answer
// while they still hold two items, which shows that old facts are cleared.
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

namespace {

// Builds the query from the track starts alone; the lead-out is passed separately and is not
// counted as a track. The default ID "X" is listed by no medium in the TOC tests here, so those
// matches have to come from the offsets, lengths or count.
MusicBrainzDiscQuery Disc(std::vector<std::int32_t> offsets, std::int32_t leadOut, std::string id = "X") {
  MusicBrainzDiscQuery disc;
  disc.discId = std::move(id);
  // Has to come before the move below, since the size of a moved-from vector cannot be relied on.
  disc.trackCount = offsets.size();
  disc.offsets = std::move(offsets);
  disc.leadOut = leadOut;
  return disc;
}

// A release list matched on the TOC: one release of the given media.
std::string TocAnswerOf(const std::string& media) {
  // The media text is one or more JSON objects joined by commas. The answer has no top-level "id",
  // unlike the one ReleaseWith builds.
  return R"({"release-count": 1, "releases": [{"title": "T", "media": [)" + media + "]}]}";
}

// Format and title are pasted in without escaping, so a caller must hand over text already escaped
// for JSON. The 12-inch vinyl row does this: its C++ literal leaves a backslash before the quote,
// and the JSON decoding removes it.
std::string MediumOf(const std::string& format, const std::string& title) {
  return R"({"format": ")" + format + R"(", "tracks": [{"position": 1, "title": ")" + title + R"("}]})";
}

} // namespace

// Medium and disc both have one track, so the format name alone decides between Entries and
// NoEntry. Looking for "CD" inside the name would not do: "VCD", "Data CD" and "Hybrid SACD (SACD
// layer)" contain it and are refused, while "DualDisc" does not and is taken.
TEST(ReleaseParser, AMatchOnTheTocTakesEveryFormatOfTheCdFamily) {
  struct TestCase {
    const char* format;
    bool taken;
  };
  const TestCase cases[] = {
      {"CD", true},
      {"Enhanced CD", true},
      {"Copy Control CD", true},
      {"HDCD", true},
      {"CD-R", true},
      {"8cm CD", true},
      {"Blu-spec CD", true},
      {"Blu-spec CD2", true},
      {"SHM-CD", true},
      {"HQCD", true},
      {"CD+G", true},
      {"8cm CD+G", true},
      {"DTS CD", true},
      {"CDV", true},
      {"Hybrid SACD", true},
      {"Hybrid SACD (CD layer)", true},
      {"DualDisc", true},
      {"DualDisc (CD side)", true},
      {"DVDplus (CD side)", true},
      {"Vinyl", false},
      {"12\\\" Vinyl", false},
      {"DVD", false},
      {"DVD-Video", false},
      {"Blu-ray", false},
      {"SACD", false},
      {"SHM-SACD", false},
      {"Hybrid SACD (SACD layer)", false},
      {"DualDisc (DVD-Audio side)", false},
      {"Data CD", false},
      {"VCD", false},
      {"Digital Media", false},
      {"Cassette", false},
      {"cd", false},  // the service's names, case and all
      {"CD ", false},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.format);
    std::vector<CDiscEntry> candidates;
    std::string problem;
    EXPECT_EQ(ParseMusicBrainzAnswer(TocAnswerOf(MediumOf(c.format, "x")), "X", 1, candidates, problem),
              c.taken ? MusicBrainzAnswer::Entries : MusicBrainzAnswer::NoEntry)
        << problem;
  }
}

// Checks the order of evidence for a list matched on the TOC: first a listed TOC equal to the
// disc's, then fitting track lengths, then the first CD with the right number of tracks.
TEST(ReleaseParser, OfSeveralCdsOfTheTrackCountTheOneWhoseTocFits) {
  // The disc: two tracks at 150 and 15150 frames, lead-out 30150 (200 s each).
  const MusicBrainzDiscQuery disc = Disc({150, 15150}, 30150);
  // A CD has 75 frames a second, so each track of the disc lasts 15000 / 75 = 200 s, or 200000 ms.
  // These two lengths are 100 s off in opposite directions and still add up to the disc's 400 s,
  // so only a comparison track by track rejects them.
  const std::string far = R"({"position": 1, "title": "far", "length": 100000},
                             {"position": 2, "title": "away", "length": 300000})";
  // Off by 1.5 s and 2 s, which must still count as a fit.
  const std::string near = R"({"position": 1, "title": "near", "length": 201500},
                              {"position": 2, "title": "by", "length": 198000})";
  // The second track fits exactly, so it is the missing length alone that must keep this medium
  // from matching on lengths.
  const std::string unknown = R"({"position": 1, "title": "no", "length": null},
                                 {"position": 2, "title": "length", "length": 200000})";
  // Empty text for the discs gives an empty list, that is, a medium with no TOC on file.
  const auto medium = [](const std::string& format, const std::string& discs, const std::string& tracks) {
    return R"({"format": ")" + format + R"(", "discs": [)" + discs + R"(], "tracks": [)" + tracks + "]}";
  };
  // The same offsets and lead-out ("sectors") as the disc but another ID, so a match can only come
  // from comparing the TOC. The next two differ from it by a single frame, one in the second
  // offset and one in the lead-out.
  const std::string ours = R"({"id": "other-id", "sectors": 30150, "offset-count": 2, "offsets": [150, 15150]})";
  const std::string shifted = R"({"id": "s", "sectors": 30150, "offset-count": 2, "offsets": [150, 15151]})";
  const std::string longer = R"({"id": "l", "sectors": 30151, "offset-count": 2, "offsets": [150, 15150]})";
  struct TestCase {
    const char* name;
    std::string media;
    MusicBrainzDiscQuery disc;
    std::string firstTitle;
    // Which evidence chose the medium. Two rows can expect the same title for different reasons,
    // and this tells them apart.
    MusicBrainzMediumMatch match;
  };
  // Rows are built so that a weaker rule would pick the other medium. In the first, the first
  // medium has the fitting lengths, yet the second wins through its listed TOC. In the last, the
  // query has no offsets and a lead-out of 0, so neither TOC nor lengths can be compared, and the
  // first medium wins although the second lists the TOC.
  const TestCase cases[] = {
      {"the second lists the disc's TOC", medium("CD", "", near) + "," + medium("SHM-CD", ours, far), disc,
       "far", MusicBrainzMediumMatch::Toc},
      {"a TOC one frame off or one sector longer is another disc's",
       medium("CD", shifted + "," + longer, far) + "," + medium("CD", "", near), disc, "near",
       MusicBrainzMediumMatch::TrackLengths},
      {"no TOC listed: the one whose track lengths fit", medium("CD", "", far) + "," + medium("Enhanced CD", "", near),
       disc, "near", MusicBrainzMediumMatch::TrackLengths},
      {"a track of no length fits nothing", medium("CD", "", unknown) + "," + medium("CD", "", far), disc, "no",
       MusicBrainzMediumMatch::TrackCount},
      {"nothing fits: the first", medium("CD", "", far) + "," + medium("CD", shifted, far), disc, "far",
       MusicBrainzMediumMatch::TrackCount},
      {"the TOC on a vinyl is no CD's", medium("Vinyl", ours, near) + "," + medium("CD", "", far), disc, "far",
       MusicBrainzMediumMatch::TrackCount},
      {"offsets unknown: the first of the track count", medium("CD", "", far) + "," + medium("CD", ours, near),
       MusicBrainzDiscQuery{"X", 2, {}, 0}, "far", MusicBrainzMediumMatch::TrackCount},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CDiscEntry> candidates;
    std::vector<MusicBrainzReleaseFacts> facts;
    std::string problem;
    ASSERT_EQ(ParseMusicBrainzAnswer(TocAnswerOf(c.media), c.disc, candidates, facts, problem),
              MusicBrainzAnswer::Entries)
        << problem;
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].m_trackTitles.front(), c.firstTitle);
    EXPECT_EQ(facts[0].match, c.match);
  }
}

// The same rules on answers as the service sends them. The ID "unfiled" stands in no medium's disc
// list, which forces the match onto the TOC or the track lengths.
TEST(ReleaseParser, RealAnswers) {
  // tests/musicbrainz/fixtures/README says where each comes from.
  // Mama Said's pressing "bIOeHwHT0aZJiENIYjAmoNxCPuA-" as its disc list holds it.
  const MusicBrainzDiscQuery mamaSaid =
      Disc({182, 17980, 35457, 54990, 73180, 88802, 110545, 132712, 144662, 156940, 174895, 193942, 207395, 230930},
           239147, "unfiled");
  // The same TOC one frame off in the middle: no pressing of the list, yet
  // its tracks last as the release's do.
  MusicBrainzDiscQuery mamaSaidElsewhere = mamaSaid;
  // Moves the start of the eighth track from 132712 to 132713. The seventh track grows by one
  // frame and the eighth shrinks by one, about 13 ms each: enough to spoil an exact TOC match, far
  // too little to upset the lengths.
  mamaSaidElsewhere.offsets[7] += 1;
  // A disc whose tracks last about as long as ケアレス's CD (256, 263, 262, 254 s).
  const MusicBrainzDiscQuery careless = Disc({150, 19362, 39080, 58731}, 77790, "unfiled");
  // The four-track disc without its last track: the old fourth start, 58731, becomes the lead-out.
  // In this answer only the DVD-Video has three tracks, so the count fits but the format rules it
  // out.
  const MusicBrainzDiscQuery careless3 = Disc({150, 19362, 39080}, 58731, "unfiled");
  const MusicBrainzDiscQuery whatsUpDisc2 =
      Disc({150, 29067, 80275, 111658, 174193, 200755, 225255, 231017, 239872, 255428, 270009, 277621, 299934,
            313634, 327379},
           348218, "Xu6RInhlajCJO7qolsctKG71COA-");
  struct TestCase {
    const char* name;
    const char* file;
    MusicBrainzDiscQuery disc;
    MusicBrainzAnswer answer;
    std::string title;
    std::string artist;
    std::size_t tracks;
    std::string firstTrack;
    std::string lastTrack;
    MusicBrainzMediumMatch match;
  };
  const TestCase cases[] = {
      {"a four-CD set, the disc ID of its second CD", "whipper_multi_disc_set.json", whatsUpDisc2,
       MusicBrainzAnswer::Entries, "What’s Up? 8", "Jörgen Gustafsson, Eva Österberg & Andy Cowle", 15,
       "The curious incident of the dog in the night‐time (sid. 37–39)",
       "(C) Boxing or ballet – that is the question … (sid. 66–68)", MusicBrainzMediumMatch::DiscId},
      {"an Enhanced CD matched on the TOC of one of its pressings", "whipper_fuzzy_enhanced_cd.json", mamaSaid,
       MusicBrainzAnswer::Entries, "Mama Said", "Lenny Kravitz", 14, "Fields of Joy", "Butterfly",
       MusicBrainzMediumMatch::Toc},
      {"an Enhanced CD matched on its track lengths", "whipper_fuzzy_enhanced_cd.json", mamaSaidElsewhere,
       MusicBrainzAnswer::Entries, "Mama Said", "Lenny Kravitz", 14, "Fields of Joy", "Butterfly",
       MusicBrainzMediumMatch::TrackLengths},
      {"an Enhanced CD beside a DVD-Video", "picard_fuzzy_enhanced_cd_and_dvd.json", careless,
       MusicBrainzAnswer::Entries, "ケアレス", "", 4, "ケアレス", "ケアレス -Instrumental-",
       MusicBrainzMediumMatch::TrackLengths},
      {"the DVD-Video of three tracks is no CD of three", "picard_fuzzy_enhanced_cd_and_dvd.json", careless3,
       MusicBrainzAnswer::NoEntry, "", "", 0, "", "", MusicBrainzMediumMatch::Stub},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string json = ReadFile(kFixtures / c.file);
    ASSERT_FALSE(json.empty()) << c.file;
    std::vector<CDiscEntry> candidates;
    std::vector<MusicBrainzReleaseFacts> facts;
    std::string problem;
    ASSERT_EQ(ParseMusicBrainzAnswer(json, c.disc, candidates, facts, problem), c.answer) << problem;
    // A row without entries has no candidate to look at, and indexing the empty lists would be
    // undefined. The title, counts and match given in such a row are fillers that are never
    // compared.
    if (c.answer != MusicBrainzAnswer::Entries) continue;
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].m_title, c.title);
    EXPECT_EQ(candidates[0].m_artist, c.artist);
    ASSERT_EQ(candidates[0].m_trackTitles.size(), c.tracks);
    EXPECT_EQ(candidates[0].m_trackTitles.front(), c.firstTrack);
    EXPECT_EQ(candidates[0].m_trackTitles.back(), c.lastTrack);
    EXPECT_EQ(facts[0].match, c.match);
  }
}

// Follows the facts beyond the label data: the release's ID, status and comment, the medium's
// format and place, and the ISRCs. A CD stub has no release or medium, so its disc ID stands as
// the ID, the texts are empty and both numbers are 0.
TEST(ReleaseParser, WhatTheChooserShowsAndTheRankingWeighsIsKept) {
  struct TestCase {
    const char* name;
    const char* file;
    MusicBrainzDiscQuery disc;
    // Index into the returned candidates, for answers that give more than one.
    std::size_t candidate;
    std::string id;
    std::string status;
    std::string disambiguation;
    std::string format;
    // The medium's place in the release, counted from 1 over all its media, including those that
    // are no CD. 0 means not known.
    int position;
    int count;
    // One flat list for the whole medium. A recording may add several codes, as in the row where a
    // disc of three tracks gives four, so an index here is not a track number.
    std::vector<std::string> isrcs;
  };
  const TestCase cases[] = {
      // Real: the second CD of four, by its disc ID.
      {"a set's second CD", "whipper_multi_disc_set.json",
       Disc({150, 29067, 80275, 111658, 174193, 200755, 225255, 231017, 239872, 255428, 270009, 277621, 299934,
             313634, 327379},
            348218, "Xu6RInhlajCJO7qolsctKG71COA-"),
       0, "d8e6153a-2c47-4804-9d73-0aac1081c3b1", "Official", "", "CD", 2, 4, {}},
      // Real: the Enhanced CD of a CD and a DVD, the DVD's place not counted out.
      {"the first of two media", "picard_fuzzy_enhanced_cd_and_dvd.json",
       Disc({150, 19362, 39080, 58731}, 77790, "unfiled"), 0, "6c4f766f-3351-4c10-a53d-b119452c27b2", "Official",
       "初回生産限定盤", "Enhanced CD", 1, 2, {}},
      {"every recording's ISRCs, in track order", "two_editions.json",
       Disc({150, 19157, 40795}, 62036, "_QP7WfNBD95JYTkFYuJqI4Vf5f0-"), 1, "e7538b06-39a9-54db-a0eb-88391e4c27b1",
       "Official", "Japanese edition", "CD", 1, 1,
       {"JPBRK2100001", "GBBRK1900001", "JPBRK2100002", "JPBRK2100003"}},
      {"a CD stub: its disc ID", "stub.json", Disc({150, 19157, 40795}, 62036, "Xy12Ab34Cd56Ef78Gh90Ij12Kl3-"), 0,
       "Xy12Ab34Cd56Ef78Gh90Ij12Kl3-", "", "", "", 0, 0, {}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CDiscEntry> candidates;
    std::vector<MusicBrainzReleaseFacts> facts;
    std::string problem;
    ASSERT_EQ(ParseMusicBrainzAnswer(ReadFile(kFixtures / c.file), c.disc, candidates, facts, problem),
              MusicBrainzAnswer::Entries)
        << problem;
    // Checked before the reference below is taken, which would otherwise point past the end.
    ASSERT_LT(c.candidate, facts.size());
    const MusicBrainzReleaseFacts& f = facts[c.candidate];
    EXPECT_EQ(f.id, c.id);
    EXPECT_EQ(f.status, c.status);
    EXPECT_EQ(f.disambiguation, c.disambiguation);
    EXPECT_EQ(f.format, c.format);
    EXPECT_EQ(f.mediumPosition, c.position);
    EXPECT_EQ(f.mediumCount, c.count);
    EXPECT_EQ(f.isrcs, c.isrcs);
  }
  // Shown and weighed only: ISRCs in a shape the service never sends are
  // passed over, the answer kept.
  std::vector<CDiscEntry> candidates;
  std::vector<MusicBrainzReleaseFacts> facts;
  std::string problem;
  // Each odd shape falls away by itself: the number 5 as status gives empty text, the position "1"
  // is a string and gives 0, the ISRCs given as plain text are skipped, and of the list with a 7
  // only the string is kept. The disc ID still matches, so the release stays an entry.
  ASSERT_EQ(ParseMusicBrainzAnswer(
                R"({"id": "X", "releases": [{"title": "T", "status": 5, "media": [{"format": "CD", "position": "1",
                    "discs": [{"id": "X"}], "tracks": [{"position": 1, "title": "a", "recording": {"isrcs": "GB"}},
                    {"position": 2, "title": "b", "recording": {"isrcs": [7, "GBBRK1900002"]}}]}]}]})",
                "X", 2, candidates, facts, problem),
            MusicBrainzAnswer::Entries)
      << problem;
  ASSERT_EQ(facts.size(), 1u);
  EXPECT_EQ(facts[0].isrcs, (std::vector<std::string>{"GBBRK1900002"}));
  EXPECT_EQ(facts[0].status, "");
  EXPECT_EQ(facts[0].mediumPosition, 0);
}

// Two threads meet at a fixed point inside the parse: the parser stops at its third look, the test
// cancels, and the parser goes on and must notice. No sleep or timing is involved, but the test
// does depend on the parser looking at least three times for a text of this size.
TEST(ReleaseParser, AParseInProgressIsAbandonedOnTheCancel) {
  // An answer of the largest size taken, of many empty objects: the shape
  // that took longest to parse.
  std::string json = R"({"releases": [], "pad": [{})";
  while (json.size() + 4 < kMusicBrainzMaxAnswer) json += ",{}";
  json += "]}";
  brisko::platform::BlockingCallCancel cancel;
  std::promise<void> inTheMiddle;
  std::promise<void> cancelled;
  std::shared_future<void> cancelledSeen = cancelled.get_future().share();
  // A plain int is enough: only the parsing thread changes it, and the test reads it after the
  // join. The same holds for the answer and the lists.
  int looks = 0;
  // Starts with a result the test does not expect, as do the two lists with one element each, so
  // the checks at the end cannot pass on untouched values.
  MusicBrainzAnswer answer = MusicBrainzAnswer::Entries;
  std::vector<CDiscEntry> candidates(1);
  std::vector<MusicBrainzReleaseFacts> facts(1);
  std::string problem;
  std::thread parse([&] {
    // Made inside the thread because the cancel applies to the thread that holds the scope; made
    // outside, CurrentThreadCancelled would not see it here.
    brisko::platform::BlockingCallScope scope{cancel};
    // The third look falls inside the text (the first is before it, the
    // others every few thousand values): there the parse waits until the
    // window has gone.
    const MusicBrainzCancelled looksForCancel = [&] {
      // Tested for equality so that the promise is fulfilled once; a second set_value would throw.
      if (++looks == 3) {
        inTheMiddle.set_value();
        cancelledSeen.wait();
      }
      return brisko::platform::CurrentThreadCancelled();
    };
    answer = ParseMusicBrainzAnswer(json, Disc({150}, 20000), candidates, facts, problem, looksForCancel);
  });
  inTheMiddle.get_future().wait();
  // The cancel must come before the parser is released. The other way round, the third look could
  // still return false and the parse would run on.
  cancel.Cancel();
  cancelled.set_value();
  parse.join();
  EXPECT_EQ(answer, MusicBrainzAnswer::Cancelled);
  // More than three looks would mean the parser went on after being told to stop. A cancel also
  // leaves no problem text, since nothing is wrong with the answer.
  EXPECT_EQ(looks, 3); // it stopped at the look that saw the cancel
  EXPECT_TRUE(candidates.empty());
  EXPECT_TRUE(facts.empty());
  EXPECT_EQ(problem, "");
}

// The cancel is set before the parse begins, and the fixture would otherwise give two entries, so
// the Cancelled result comes from the look made at the start. No callback is passed, which covers
// the default check and the overload without facts.
TEST(ReleaseParser, AThreadAlreadyCancelledParsesNothing) {
  brisko::platform::BlockingCallCancel cancel;
  cancel.Cancel();
  brisko::platform::BlockingCallScope scope{cancel};
  std::vector<CDiscEntry> candidates(1);
  std::string problem;
  // The thread's own cancel, looked at by default.
  EXPECT_EQ(ParseMusicBrainzAnswer(ReadFile(kFixtures / "exact_two_releases.json"), kSampleId, 3, candidates,
                                   problem),
            MusicBrainzAnswer::Cancelled);
  EXPECT_TRUE(candidates.empty());
}
