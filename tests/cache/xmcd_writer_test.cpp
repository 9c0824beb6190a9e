//===- tests/cache/xmcd_writer_test.cpp -----------------------------------===//
//
// FormatXmcdEntry: the layout of a written entry, and round trips through
// the reader (ParseEntry behind it) of every field the result shows, under
// the code pages the locales give, with the texts that the escapes, the disc
// title's separator and the cuts between lines make hard.
//
//===----------------------------------------------------------------------===//
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cache/xmcd_reader.h"
#include "cache/xmcd_writer.h"
#include "tests/cache/cache_test_support.h"

namespace {

using brisko::test::SampleEntry;
using brisko::test::ScopedCodePage;
using brisko::test::ShownFields;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(text.substr(start, lf - start));
  return lines;
}

TEST(XmcdWriter, WritesTheLayoutOfACddbFile) {
  ScopedCodePage codePage{CP_UTF8};
  CDiscEntry entry = SampleEntry();
  entry.m_revision = 3;
  entry.m_submitClient = "xmcd";
  entry.m_submitVersion = "2.6";
  std::string text;
  std::string problem;
  ASSERT_TRUE(FormatXmcdEntry(entry, text, problem)) << problem;
  EXPECT_EQ(text,
            "# xmcd\n"
            "#\n"
            "# Track frame offsets:\n"
            "#\t150\n"
            "#\t19157\n"
            "#\t40795\n"
            "#\n"
            "# Disc length: 827 seconds\n"
            "#\n"
            "# Revision: 3\n"
            "# Submitted via: xmcd 2.6\n"
            "# Locale charset: UTF-8\n"
            "#\n"
            "DISCID=1a033903\n"
            "DTITLE=The Brisko Ensemble / Harbour Lights\n"
            "TTITLE0=Morning Tide\n"
            "TTITLE1=Salt and Rope\n"
            "TTITLE2=Lantern Walk\n"
            "EXTD=\n"
            "EXTT0=\n"
            "EXTT1=\n"
            "EXTT2=\n"
            "PLAYORDER=\n");
}

TEST(XmcdWriter, NamesItselfAndTheLocaleCharsetWhereTheEntryNamesNoSubmitter) {
  struct TestCase {
    UINT codePage;
    const char* charsetLine;
  };
  const TestCase cases[] = {
      {CP_UTF8, "# Locale charset: UTF-8"},
      {CP_SHIFT_JIS, "# Locale charset: Shift_JIS"},
      {CP_WINDOWS_1252, "# Locale charset: Windows-1252"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.charsetLine);
    ScopedCodePage codePage{c.codePage};
    std::string text;
    std::string problem;
    ASSERT_TRUE(FormatXmcdEntry(SampleEntry(), text, problem)) << problem;
    const std::vector<std::string> lines = Lines(text);
    EXPECT_EQ(lines.at(10).rfind("# Submitted via: Brisko ", 0), 0u) << lines.at(10);
    EXPECT_EQ(lines.at(11), c.charsetLine);
  }
}

// Entries whose fields must come back byte for byte. Shift_JIS bytes: ソ is
// 83 5C and 表 is 95 5C (their second byte is a backslash), ア is 83 41.
TEST(XmcdWriter, ReadsBackEveryShownField) {
  struct TestCase {
    const char* name;
    UINT codePage;
    std::string artist;
    std::string title;
    std::vector<std::string> tracks;
  };
  const std::string longUtf8 = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "夜明けの"; // 480 bytes of three-byte characters
    return s;
  }();
  const std::string longShiftJis = [] {
    std::string s;
    for (int i = 0; i < 101; ++i) s += "\x83\x5c"; // ソ x 101: every second byte a backslash
    return s;
  }();
  const std::string longEscapes = [] {
    std::string s = "x";
    for (int i = 0; i < 100; ++i) s += "\\\n\t";
    return s + "x"; // no blank at the end, which the disc title's trimming would take

  }();
  const TestCase cases[] = {
      {"plain", CP_UTF8, "Artist", "Album", {"One", "Two"}},
      {"Japanese in UTF-8", CP_UTF8, "ブリスコ楽団", "港の灯", {"朝の潮", "塩と縄", "提灯の道"}},
      {"Japanese in UTF-8 under Shift_JIS", CP_SHIFT_JIS, "ブリスコ楽団", "港の灯",
       {"朝の潮", "塩と縄"}},
      {"Shift_JIS bytes whose second byte is a backslash", CP_SHIFT_JIS, "\x83\x5c\x83\x41",
       "\x95\x5cn and \x95\x5c\\", {"\x83\x5cn", "\x95\x5c\\t", "\x83\x5c\n\x83\x41"}},
      {"Shift_JIS bytes under UTF-8", CP_UTF8, "\x83\x5c\x83\x41", "\x95\x5cn",
       {"\x83\x5cn", "\x95\x5c\\t"}},
      {"Latin-1 bytes under UTF-8", CP_UTF8, "Bj\xf6rk", "Debut", {"Human Behaviour"}},
      {"a title holding \" / \"", CP_UTF8, "Artist", "Side A / Side B", {"A / B"}},
      {"an artist holding a slash", CP_UTF8, "AC/DC", "Back in Black", {"Hells Bells"}},
      {"no artist, a title holding a slash", CP_UTF8, "", "AC/DC", {"x"}},
      {"no artist, a title holding \" / \"", CP_UTF8, "", "Side A / Side B", {"x"}},
      {"an artist and no title", CP_UTF8, "Artist", "", {"x"}},
      {"backslashes and escapes' letters", CP_UTF8, "D:\\new", "C:\\\\temp\\n",
       {"a\\tb", "\\", "\\\\n", "ends with \\"}},
      {"line breaks and tabs", CP_UTF8, "Art\tist", "Two\nLines", {"a\nb\tc", "\n"}},
      {"empty and blank track titles", CP_UTF8, "A", "T", {"", " ", "  lead and trail  "}},
      {"no tracks", CP_UTF8, "A", "T", {}},
      {"long UTF-8 values", CP_UTF8, longUtf8, longUtf8, {longUtf8, "short", longUtf8}},
      {"long Shift_JIS values", CP_SHIFT_JIS, longShiftJis, longShiftJis, {longShiftJis}},
      {"long runs of escapes", CP_UTF8, "A", longEscapes, {longEscapes}},
      {"long runs of escapes under Shift_JIS", CP_SHIFT_JIS, "A", longEscapes, {longEscapes}},
      {"keywords inside titles", CP_UTF8, "DISCID=1, DTITLE=2", "TTITLE0=x",
       {"EXTD=y", "PLAYORDER=z", "EXTT0=", "# xmcd"}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedCodePage codePage{c.codePage};
    CDiscEntry entry = SampleEntry();
    entry.m_artist = c.artist;
    entry.m_title = c.title;
    entry.m_trackTitles = c.tracks;
    std::string text;
    std::string problem;
    ASSERT_TRUE(FormatXmcdEntry(entry, text, problem)) << problem;
    CDiscEntry read;
    ASSERT_TRUE(ParseXmcdText(text, read, problem)) << problem;
    EXPECT_EQ(ShownFields(read), ShownFields(entry));
  }
}

TEST(XmcdWriter, KeepsMoreThan99Tracks) {
  ScopedCodePage codePage{CP_UTF8};
  CDiscEntry entry = SampleEntry();
  entry.m_frameOffsets.clear();
  entry.m_trackTitles.clear();
  for (int i = 0; i < 120; ++i) {
    entry.m_frameOffsets.push_back(150 + 1000 * i);
    entry.m_trackTitles.push_back("Track " + std::to_string(i + 1));
  }
  std::string text;
  std::string problem;
  ASSERT_TRUE(FormatXmcdEntry(entry, text, problem)) << problem;
  EXPECT_NE(text.find("\nTTITLE119=Track 120\n"), std::string::npos);
  CDiscEntry read;
  ASSERT_TRUE(ParseXmcdText(text, read, problem)) << problem;
  EXPECT_EQ(ShownFields(read), ShownFields(entry));
}

// Long values go on over lines of at most 70 bytes of value, cut only
// between whole characters: never before a UTF-8 continuation byte, never
// between the two bytes of a Shift_JIS character, never inside an escape.
TEST(XmcdWriter, CutsLongValuesBetweenWholeCharacters) {
  struct TestCase {
    const char* name;
    UINT codePage;
    std::string title;
    std::size_t characterBytes; // every piece holds whole characters of this size
  };
  std::string utf8;
  for (int i = 0; i < 100; ++i) utf8 += "港";
  std::string shiftJis = "a"; // one byte first, so that a cut by bytes would split a pair
  for (int i = 0; i < 100; ++i) shiftJis += "\x83\x5c";
  std::string escapes = "a";
  for (int i = 0; i < 100; ++i) escapes += "\\";
  const TestCase cases[] = {
      {"UTF-8", CP_UTF8, utf8, 3},
      {"Shift_JIS", CP_SHIFT_JIS, shiftJis, 2},
      {"escapes", CP_UTF8, escapes, 2},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedCodePage codePage{c.codePage};
    CDiscEntry entry = SampleEntry();
    entry.m_trackTitles = {c.title};
    std::string text;
    std::string problem;
    ASSERT_TRUE(FormatXmcdEntry(entry, text, problem)) << problem;
    std::string joined;
    int pieces = 0;
    for (const std::string& line : Lines(text)) {
      if (line.rfind("TTITLE0=", 0) != 0) continue;
      std::string value = line.substr(8);
      EXPECT_LE(value.size(), 70u) << line;
      if (pieces == 0 && c.title[0] == 'a') value.erase(0, 1); // the leading ASCII byte
      EXPECT_EQ(value.size() % c.characterBytes, 0u) << line;
      joined += value;
      ++pieces;
    }
    EXPECT_GT(pieces, 1);
    CDiscEntry read;
    ASSERT_TRUE(ParseXmcdText(text, read, problem)) << problem;
    EXPECT_EQ(read.m_trackTitles, entry.m_trackTitles);
  }
}

// What xmcd cannot hold so that it reads back the same is refused, never
// written to read back otherwise.
TEST(XmcdWriter, RefusesWhatWouldReadBackOtherwise) {
  struct TestCase {
    const char* name;
    UINT codePage;
    std::string artist;
    std::vector<std::string> tracks;
    const char* problem;
  };
  const TestCase cases[] = {
      {"a NUL byte in a title", CP_UTF8, "A", {std::string("a\0b", 3)}, "a title holds a NUL byte"},
      {"an artist holding \" / \"", CP_UTF8, "Simon / Garfunkel", {"x"},
       "the artist cannot be written so that it reads back the same"},
      {"a title ending in CR", CP_UTF8, "A", {"x\r"},
       "the title of track 1 ends in a carriage return"},
      // Under Shift_JIS 0x83 takes the next byte along: a line feed there
      // cannot be escaped.
      {"a lead byte before a line feed", CP_SHIFT_JIS, "A", {"\x83\n"},
       "the title of track 1 cannot be written so that it reads back the same"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedCodePage codePage{c.codePage};
    CDiscEntry entry = SampleEntry();
    entry.m_artist = c.artist;
    entry.m_trackTitles = c.tracks;
    std::string text = "untouched";
    std::string problem;
    EXPECT_FALSE(FormatXmcdEntry(entry, text, problem));
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(text, "untouched");
  }
}

TEST(XmcdWriter, RefusesAnEntryOverOneMebibyte) {
  ScopedCodePage codePage{CP_UTF8};
  CDiscEntry entry = SampleEntry();
  entry.m_trackTitles = {std::string(600 * 1024, 'a'), std::string(600 * 1024, 'b')};
  std::string text;
  std::string problem;
  EXPECT_FALSE(FormatXmcdEntry(entry, text, problem));
  EXPECT_EQ(problem, "the entry would take more than 1 MiB");

  entry.m_trackTitles = {std::string(900 * 1024, 'a')};
  EXPECT_TRUE(FormatXmcdEntry(entry, text, problem)) << problem;
}

TEST(XmcdWriter, TrimsBlanksAroundTheArtistAndTheTitleAsTheParserDoes) {
  ScopedCodePage codePage{CP_UTF8};
  CDiscEntry entry = SampleEntry();
  entry.m_artist = "  Artist ";
  entry.m_title = " Album  ";
  std::string text;
  std::string problem;
  ASSERT_TRUE(FormatXmcdEntry(entry, text, problem)) << problem;
  CDiscEntry read;
  ASSERT_TRUE(ParseXmcdText(text, read, problem)) << problem;
  EXPECT_EQ(read.m_artist, "Artist");
  EXPECT_EQ(read.m_title, "Album");
}

} // namespace
