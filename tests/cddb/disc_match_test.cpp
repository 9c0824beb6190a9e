//===- tests/cddb/disc_match_test.cpp -------------------------------------===//
#include "cddb/disc_match.h"

#include <string>

#include <gtest/gtest.h>

#include "cddb/entry_encoding.h"

namespace {

// Failing rows check the fields too, which shows how far the parser got before it gave up. "rock
// 12345678" returns FALSE with the category set but the ID still 0, while one more space behind
// the digits lets the ID be converted before the missing title ends the parse.
TEST(DiscMatch, ParseMatchLineSplitsCategoryDiscIdAndTitle) {
  struct TestCase {
    const char* line;
    BOOL ok;
    const char* category;
    std::uint32_t discId;
    const char* artist;
    const char* title;
  };
  const TestCase cases[] = {
      {"rock 7a0c3f0a Some Artist / Some Album", TRUE, "rock", 0x7a0c3f0a, "Some Artist", "Some Album"},
      {"rock   0a0b0c0d    A / B", TRUE, "rock", 0x0a0b0c0d, "A", "B"}, // runs of spaces
      {"misc 0000abcd Title Only  ", TRUE, "misc", 0xabcd, "", "Title Only  "}, // no "/": untrimmed
      {"rock 12345678 A / B / C", TRUE, "rock", 0x12345678, "A", "B / C"},
      {"rock 12345678 A / B\r\nnext", TRUE, "rock", 0x12345678, "A", "B"},
      {"rock 12345678 Title\r\n", TRUE, "rock", 0x12345678, "", "Title"},
      {"rock 12345678 A / B\nnext", TRUE, "rock", 0x12345678, "A", "B"},
      {" 12345678 A / B", TRUE, "", 0x12345678, "A", "B"},
      {"rock nothex A / B", TRUE, "rock", 0, "A", "B"}, // no hex digits: the ID stays 0
      {"rock 0X1F A / B", TRUE, "rock", 0x1f, "A", "B"},
      {"rock 123456789 A / B", TRUE, "rock", 0xffffffff, "A", "B"}, // too long: clamped
      {"rock 12345678", FALSE, "rock", 0, "", ""},
      {"rock 12345678 ", FALSE, "rock", 0x12345678, "", ""}, // converted before the title is missed
      {"rock    ", FALSE, "rock", 0, "", ""},
      {"rock", FALSE, "", 0, "", ""},
      {"", FALSE, "", 0, "", ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The parser gets a mutable pointer, so the literal is copied into a string first.
    std::string line = c.line;
    // A new object per row lets the fields that the parser leaves alone show their defaults, such
    // as an empty m_artist for a title without a slash.
    CDiscMatch match;
    EXPECT_EQ(match.ParseMatchLine(line.data()), c.ok);
    EXPECT_EQ(match.m_category, c.category);
    EXPECT_EQ(match.m_discId, c.discId);
    EXPECT_EQ(match.m_artist, c.artist);
    EXPECT_EQ(match.m_title, c.title);
  }
}

TEST(DiscMatch, DecodedShiftJisTitlesKeepTheirIdeographicSpaces) {
  // Artist "アーティスト", an ideographic space, "/", the album "ソナタ" and
  // an ideographic space, as a server sends them in Shift_JIS and the
  // client decodes them: only the ASCII spaces around the slash go.
  std::string line = DecodeOutsideText("misc 0b0c0d0e \x83\x41\x81\x5B\x83\x65\x83\x42\x83\x58"
                                       "\x83\x67\x81\x40 / \x83\x5C\x83\x69\x83\x5E\x81\x40",
                                       false)
                         .utf8;
  CDiscMatch match;
  EXPECT_TRUE(match.ParseMatchLine(line.data()));
  EXPECT_EQ(match.m_artist, "アーティスト\u3000");
  EXPECT_EQ(match.m_title, "ソナタ\u3000");
}

// Without a slash the parse succeeds but does not write m_artist, so a caller that reuses one
// CDiscMatch for several lines keeps the earlier artist unless it clears the field itself.
TEST(DiscMatch, ArtistKeepsItsValueWhenTheTitleHasNoSlash) {
  CDiscMatch match;
  match.m_artist = "earlier";
  std::string line = "jazz 01020304 Untitled";
  EXPECT_TRUE(match.ParseMatchLine(line.data()));
  EXPECT_EQ(match.m_artist, "earlier");
  EXPECT_EQ(match.m_title, "Untitled");
}

} // namespace
