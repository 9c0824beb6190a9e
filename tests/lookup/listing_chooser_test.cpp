//===- tests/lookup/listing_chooser_test.cpp - The command line's list ---===//
//
// Known lines for a CDDB list (text in the locale's encoding) and for
// MusicBrainz releases (UTF-8), under each locale the tests run in.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "lookup/listing_chooser.h"

namespace {

// In C++20 a u8 literal is made of char8_t, which std::string cannot be built from. The cast reads
// the same UTF-8 bytes as char, up to the terminating NUL.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(ListingChooser, PrintsNumberedLinesWithTheirSourceAndChoosesNone) {
  const std::vector<CCandidate> cddb = {
      {"freedb.example", "rock 1a033903 Some Artist / First Album", true},
      {"freedb.example", "jpop 1a033903 歌手 / アルバム", true},
  };
  const std::vector<CCandidate> releases = {
      {"musicbrainz.org", U8(u8"アルバム / 歌手 (2001, JP, ABC-123)"), true},
      {"musicbrainz.org", "Album / Singer (2002, GB)", true},
      {"musicbrainz.org", "Album / Singer", true},
  };
  // Both calls write to this one stream. Numbering starts again at 1 for each list, while Listed()
  // adds the lists up: 2 + 3 = 5. Choose() answers -1 each time, so listing never picks a
  // candidate.
  std::ostringstream out;
  CListingChooser chooser(out);
  EXPECT_EQ(chooser.Choose(cddb), -1);
  EXPECT_EQ(chooser.Choose(releases), -1);
  EXPECT_EQ(chooser.Listed(), 5);
  EXPECT_EQ(out.str(), U8(u8"1 freedb.example rock 1a033903 Some Artist / First Album\n"
                                        u8"2 freedb.example jpop 1a033903 歌手 / アルバム\n"
                                        u8"1 musicbrainz.org アルバム / 歌手 (2001, JP, ABC-123)\n"
                                        u8"2 musicbrainz.org Album / Singer (2002, GB)\n"
                                        u8"3 musicbrainz.org Album / Singer\n"));
}

// The candidates' texts are shown as the result box shows titles.
TEST(ListingChooser, ControlCharactersFromTheServerShowAsSpaces) {
  // Each control character turns into one space and the printable rest of an escape sequence
  // stays. In the first row ESC gives the space before "]0;owned", BEL and the real space after it
  // give two, and the final CR gives the trailing one. The last row shows that the source's name
  // is treated like the text.
  const struct {
    CCandidate candidate;
    const char* line;
  } cases[] = {
      {{"freedb.example", "rock 1a033903 A\x1b]0;owned\x07 / B\r", true},
       "1 freedb.example rock 1a033903 A ]0;owned  / B "},
      {{"musicbrainz.org", "Tab\there\x7f", true}, "1 musicbrainz.org Tab here "},
      {{"musicbrainz.org", "\u202Eevil\u200F", true}, "1 musicbrainz.org  evil "},
      {{"evil\x1b[2J", "x", true}, "1 evil [2J x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ListedLine(1, c.candidate), c.line);
  }
}

} // namespace
