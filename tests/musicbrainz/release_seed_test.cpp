//===- tests/musicbrainz/release_seed_test.cpp - A new release for an unknown disc -===//
#include "musicbrainz/release_seed.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Baseline for both tests. The first two tracks carry the release's own artist and the third a
// different one, so only the third should yield an artist credit of its own.
MusicBrainzReleaseSeed Seed() {
  MusicBrainzReleaseSeed seed;
  seed.title = "潮見表";
  seed.artist = "岸壁楽団";
  seed.barcode = "4988001234567";
  seed.language = "jpn";
  seed.script = "Jpan";
  // First track, last track, lead-out offset, then one start offset per track: three offsets here,
  // matching the three tracks below.
  seed.toc = "1 3 62036 150 19157 40795";
  seed.tracks = {{"干潮", "岸壁楽団"}, {"潮止まり", "岸壁楽団"}, {"大潮", "客演者"}};
  return seed;
}

TEST(ReleaseSeed, TheFieldsTheReleaseEditorTakes) {
  struct TestCase {
    const char* name;
    void (*change)(MusicBrainzReleaseSeed&);
    Fields fields;
  };
  // Track numbers in the field names count from 0, so the guest's track is mediums.0.track.2.
  const TestCase cases[] = {
      {"all of them", [](MusicBrainzReleaseSeed&) {},
       {{"name", "潮見表"}, {"artist_credit.names.0.name", "岸壁楽団"}, {"barcode", "4988001234567"},
        {"language", "jpn"}, {"script", "Jpan"}, {"mediums.0.format", "CD"},
        {"mediums.0.toc", "1 3 62036 150 19157 40795"}, {"mediums.0.track.0.name", "干潮"},
        {"mediums.0.track.1.name", "潮止まり"}, {"mediums.0.track.2.name", "大潮"},
        {"mediums.0.track.2.artist_credit.names.0.name", "客演者"}}},
      {"no barcode, language or album artist; a track without a title",
       [](MusicBrainzReleaseSeed& s) {
         s.barcode.clear(), s.language.clear(), s.script.clear(), s.artist.clear();
         // The untitled track yields no field but still uses up index 0, which is why "B" is
         // expected at track.1.
         s.tracks = {{"", ""}, {"B", ""}};
       },
       {{"name", "潮見表"}, {"mediums.0.format", "CD"}, {"mediums.0.toc", "1 3 62036 150 19157 40795"},
        {"mediums.0.track.1.name", "B"}}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh seed for each case keeps one case's changes out of the next.
    MusicBrainzReleaseSeed seed = Seed();
    c.change(seed);
    // Vector equality also checks order and count, so a field sent with an empty value would fail
    // here.
    EXPECT_EQ(ReleaseSeedFields(seed), c.fields);
  }
}

TEST(ReleaseSeed, ThePagePostsToTheServicesReleaseEditorWithEveryValueEscaped) {
  MusicBrainzReleaseSeed seed = Seed();
  seed.title = "Tom & \"Jerry\" <live> 'n' more";
  seed.tracks = {{"</form><script>alert(1)</script>", "岸壁楽団"}};
  // The base address ends in a slash, and the form's action must still have just one before
  // "release".
  const std::string page = ReleaseSeedPage("https://musicbrainz.org/", seed);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("<form method=\"post\" accept-charset=\"UTF-8\" action=\"https://musicbrainz.org/release/add\">"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<input type=\"hidden\" name=\"name\" value=\"Tom &amp; &quot;Jerry&quot; &lt;live&gt; "
                      "&#39;n&#39; more\">"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("value=\"&lt;/form&gt;&lt;script&gt;alert(1)&lt;/script&gt;\""), std::string::npos);
  // Searches the whole page, so the page can't use a plain script element itself; it submits from
  // the onload attribute instead.
  EXPECT_EQ(page.find("<script>"), std::string::npos) << "no markup from the disc";
  EXPECT_NE(page.find("value=\"岸壁楽団\""), std::string::npos) << "kanji whole";
  EXPECT_NE(page.find("onload=\"document.forms[0].submit()\""), std::string::npos);
}

} // namespace
