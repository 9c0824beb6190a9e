//===- tests/cache/xmcd_writer_test.cpp -----------------------------------===//
//
// FormatXmcdEntry: the layout of a written entry, and round trips through
// the reader (ParseEntry behind it) of every field the result shows, in each
// encoding an entry comes in and under each locale's code page, with the
// texts that the escapes, the disc title's separator and the cuts between
// lines make hard.
//
//===----------------------------------------------------------------------===//
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cache/xmcd_reader.h"
#include "cache/xmcd_writer.h"
#include "cddb/cddb_client.h"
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
            "# Keyword lines: 10\n"
            "# Entry charset: UTF-8\n"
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

// The file names the entry's own encoding, whatever the locale it is
// written under.
TEST(XmcdWriter, NamesItselfAndTheEntrysCharsetWhereTheEntryNamesNoSubmitter) {
  struct TestCase {
    EntryEncoding encoding;
    const char* charsetLine;
  };
  const TestCase cases[] = {
      {EntryEncoding::Utf8, "# Entry charset: UTF-8"},
      {EntryEncoding::ShiftJis, "# Entry charset: Shift_JIS"},
      {EntryEncoding::EucJp, "# Entry charset: EUC-JP"},
      {EntryEncoding::Windows1252, "# Entry charset: Windows-1252"},
  };
  for (const TestCase& c : cases) {
    for (const UINT locale : {UINT{CP_UTF8}, CP_SHIFT_JIS, CP_WINDOWS_1252}) {
      SCOPED_TRACE(testing::Message() << c.charsetLine << " under " << locale);
      ScopedCodePage codePage{locale};
      CDiscEntry entry = SampleEntry();
      entry.m_encoding = c.encoding;
      std::string text;
      std::string problem;
      ASSERT_TRUE(FormatXmcdEntry(entry, text, problem)) << problem;
      const std::vector<std::string> lines = Lines(text);
      EXPECT_EQ(lines.at(10).rfind("# Submitted via: Brisko ", 0), 0u) << lines.at(10);
      EXPECT_EQ(lines.at(11), "# Keyword lines: 10");
      EXPECT_EQ(lines.at(12), c.charsetLine);
    }
  }
}

// The titles' bytes in the file are those the source sent: the entry's
// encoding, Shift_JIS characters whose second byte is a backslash included.
// A title changed into what that encoding lacks makes the file UTF-8.
TEST(XmcdWriter, WritesTheTitlesInTheEntrysEncoding) {
  struct TestCase {
    const char* name;
    EntryEncoding encoding;
    std::string title;
    std::string bytes;
    const char* charset;
  };
  const TestCase cases[] = {
      {"Shift_JIS", EntryEncoding::ShiftJis, "表ソ\\n", "\x95\x5C\x83\x5C\\\\n", "Shift_JIS"},
      {"EUC-JP", EntryEncoding::EucJp, "夜明け", "\xCC\xEB\xCC\xC0\xA4\xB1", "EUC-JP"},
      {"Windows-1252", EntryEncoding::Windows1252, "ÉTÉ À PARIS", "\xC9T\xC9 \xC0 PARIS",
       "Windows-1252"},
      {"UTF-8", EntryEncoding::Utf8, "夜明け", "夜明け", "UTF-8"},
      {"Shift_JIS lacking é", EntryEncoding::ShiftJis, "夜明けé", "夜明けé", "UTF-8"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDiscEntry entry = SampleEntry();
    entry.m_encoding = c.encoding;
    entry.m_trackTitles[0] = c.title;
    std::string text;
    std::string problem;
    ASSERT_TRUE(FormatXmcdEntry(entry, text, problem)) << problem;
    EXPECT_NE(text.find("\nTTITLE0=" + c.bytes + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("\n# Entry charset: ") + c.charset + "\n"), std::string::npos);
  }
}

// Entries whose fields must come back as they were, in each encoding and
// under each locale. In Shift_JIS ソ is 83 5C and 表 is 95 5C (their second
// byte is a backslash).
TEST(XmcdWriter, ReadsBackEveryShownField) {
  struct TestCase {
    const char* name;
    EntryEncoding encoding;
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
    for (int i = 0; i < 101; ++i) s += "ソ"; // in Shift_JIS every second byte a backslash
    return s;
  }();
  const std::string longEscapes = [] {
    std::string s = "x";
    for (int i = 0; i < 100; ++i) s += "\\\n\t";
    return s + "x"; // no blank at the end, which the disc title's trimming would take

  }();
  const TestCase cases[] = {
      {"plain", EntryEncoding::Utf8, "Artist", "Album", {"One", "Two"}},
      {"Japanese in UTF-8", EntryEncoding::Utf8, "ブリスコ楽団", "港の灯", {"朝の潮", "塩と縄", "提灯の道"}},
      {"Japanese from Shift_JIS", EntryEncoding::ShiftJis, "ブリスコ楽団", "港の灯", {"朝の潮", "塩と縄"}},
      {"Shift_JIS characters whose second byte is a backslash", EntryEncoding::ShiftJis, "ソア",
       "表n and 表\\", {"ソn", "表\\t", "ソ\nア"}},
      {"Japanese from EUC-JP", EntryEncoding::EucJp, "ブリスコ楽団", "港の灯", {"朝の潮\\n"}},
      {"Latin-1 from Windows-1252", EntryEncoding::Windows1252, "Björk", "Début", {"Human Behaviour"}},
      {"a title holding \" / \"", EntryEncoding::Utf8, "Artist", "Side A / Side B", {"A / B"}},
      {"an artist holding a slash", EntryEncoding::Utf8, "AC/DC", "Back in Black", {"Hells Bells"}},
      {"no artist, a title holding a slash", EntryEncoding::Utf8, "", "AC/DC", {"x"}},
      {"no artist, a title holding \" / \"", EntryEncoding::Utf8, "", "Side A / Side B", {"x"}},
      {"an artist and no title", EntryEncoding::Utf8, "Artist", "", {"x"}},
      {"backslashes and escapes' letters", EntryEncoding::Utf8, "D:\\new", "C:\\\\temp\\n",
       {"a\\tb", "\\", "\\\\n", "ends with \\"}},
      {"line breaks and tabs", EntryEncoding::Utf8, "Art\tist", "Two\nLines", {"a\nb\tc", "\n"}},
      {"empty and blank track titles", EntryEncoding::Utf8, "A", "T", {"", " ", "  lead and trail  "}},
      {"no tracks", EntryEncoding::Utf8, "A", "T", {}},
      {"long UTF-8 values", EntryEncoding::Utf8, longUtf8, longUtf8, {longUtf8, "short", longUtf8}},
      {"long Shift_JIS values", EntryEncoding::ShiftJis, longShiftJis, longShiftJis, {longShiftJis}},
      {"long runs of escapes", EntryEncoding::Utf8, "A", longEscapes, {longEscapes}},
      {"long runs of escapes in Shift_JIS", EntryEncoding::ShiftJis, "A", longEscapes, {longEscapes}},
      {"keywords inside titles", EntryEncoding::Utf8, "DISCID=1, DTITLE=2", "TTITLE0=x",
       {"EXTD=y", "PLAYORDER=z", "EXTT0=", "# xmcd"}},
  };
  for (const TestCase& c : cases) {
    CDiscEntry entry = SampleEntry();
    entry.m_encoding = c.encoding;
    entry.m_artist = c.artist;
    entry.m_title = c.title;
    entry.m_trackTitles = c.tracks;
    std::string written;
    for (const UINT locale : {UINT{CP_UTF8}, CP_SHIFT_JIS, CP_WINDOWS_1252}) {
      SCOPED_TRACE(testing::Message() << c.name << " under " << locale);
      ScopedCodePage codePage{locale};
      std::string text;
      std::string problem;
      ASSERT_TRUE(FormatXmcdEntry(entry, text, problem)) << problem;
      // The same file under every locale, read the same under every locale.
      if (written.empty()) written = text;
      EXPECT_EQ(text, written);
      CDiscEntry read;
      ASSERT_TRUE(ParseXmcdText(text, read, problem)) << problem;
      EXPECT_EQ(ShownFields(read), ShownFields(entry));
      EXPECT_EQ(read.m_encoding, c.encoding);
    }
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
    EntryEncoding encoding;
    std::string title;
    std::size_t characterBytes; // every piece holds whole characters of this size
  };
  std::string utf8;
  for (int i = 0; i < 100; ++i) utf8 += "港";
  std::string shiftJis = "a"; // one byte first, so that a cut by bytes would split a pair
  for (int i = 0; i < 100; ++i) shiftJis += "ソ";
  std::string escapes = "a";
  for (int i = 0; i < 100; ++i) escapes += "\\";
  const TestCase cases[] = {
      {"UTF-8", EntryEncoding::Utf8, utf8, 3},
      {"Shift_JIS", EntryEncoding::ShiftJis, shiftJis, 2},
      {"escapes", EntryEncoding::Utf8, escapes, 2},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDiscEntry entry = SampleEntry();
    entry.m_encoding = c.encoding;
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
    std::string artist;
    std::vector<std::string> tracks;
    const char* problem;
  };
  const TestCase cases[] = {
      {"a NUL byte in a title", "A", {std::string("a\0b", 3)}, "a title holds a NUL byte"},
      {"an artist holding \" / \"", "Simon / Garfunkel", {"x"},
       "the artist cannot be written so that it reads back the same"},
      {"a title ending in CR", "A", {"x\r"}, "the title of track 1 ends in a carriage return"},
      // Texts inside the program are UTF-8; bytes that are not never reach a file.
      {"a title that is not UTF-8", "A", {"\x83\n"}, "a title is not UTF-8"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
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

namespace {

// A server's answer for the sample disc with everything xmcd can say.
const char* const kFullAnswer =
    "210 folk 1a033903 CD database entry follows\r\n"
    "# xmcd\r\n#\r\n# Track frame offsets:\r\n#\t150\r\n#\t19157\r\n#\t40795\r\n#\r\n"
    "# Disc length: 827 seconds\r\n#\r\n# Revision: 3\r\n# Submitted via: ExampleRipper 3.1\r\n#\r\n"
    "DISCID=1a033903\r\n"
    "DTITLE=The Brisko Ensemble / Harbour Lights\r\n"
    "DYEAR=2024\r\n"
    "DGENRE=Folk\r\n"
    "TTITLE0=Morning Tide\r\n"
    "TTITLE1=Salt and Rope\r\n"
    "TTITLE2=Lantern Walk\r\n"
    "EXTD=Recorded live at the harbour\\nin one take\r\n"
    "EXTD= (2024)\r\n"
    "EXTT0=\r\n"
    "EXTT1=Fiddle: A. Smith\r\n"
    "EXTT2=\r\n"
    "PLAYORDER=2,0,1\r\n"
    "DFOO=a keyword of the future\r\n"
    ".\r\n";

} // namespace

// Every keyword line the server sent is in the file as it came, in its
// order, and reads back as it came; the source is recorded with it.
TEST(XmcdWriter, KeepsEveryKeywordLineAsTheServerSentIt) {
  ScopedCodePage codePage{CP_UTF8};
  std::string answer = kFullAnswer;
  CCddbClient client;
  CDiscEntry entry;
  ASSERT_TRUE(client.ParseEntry(answer.data(), entry));
  entry.m_source = "www.gnudb.org:80";
  std::string text;
  std::string problem;
  ASSERT_TRUE(FormatXmcdEntry(entry, text, problem)) << problem;
  std::string keywordLines;
  for (const char* at = std::strstr(kFullAnswer, "DISCID="); *at != '.'; ++at)
    if (*at != '\r') keywordLines += *at;
  EXPECT_NE(text.find("\n#\n" + keywordLines), std::string::npos) << text;
  EXPECT_NE(text.find("\n# Source: www.gnudb.org:80\n"), std::string::npos) << text;

  CDiscEntry read;
  ASSERT_TRUE(ParseXmcdText(text, read, problem)) << problem;
  EXPECT_EQ(read.m_fields, entry.m_fields);
  EXPECT_EQ(read.m_source, "www.gnudb.org:80");
  EXPECT_EQ(read.m_extendedData, (std::vector<std::string>{"Recorded live at the harbour", "in one take (2024)"}));
  EXPECT_EQ(read.m_extendedTrackData, (std::vector<std::string>{"", "Fiddle: A. Smith", ""}));
  EXPECT_EQ(read.m_playOrder, (std::vector<std::int32_t>{2, 0, 1}));
}

// A near match of another disc is kept under the disc's own ID; an entry of
// a source without xmcd gets its notes and play order written out.
TEST(XmcdWriter, WritesTheDiscsOwnIdAndTheNotesOfOtherSources) {
  ScopedCodePage codePage{CP_UTF8};
  std::string answer = kFullAnswer;
  CCddbClient client;
  CDiscEntry nearMatch;
  ASSERT_TRUE(client.ParseEntry(answer.data(), nearMatch));
  nearMatch.m_discId = 0x1a033904;
  std::string text;
  std::string problem;
  ASSERT_TRUE(FormatXmcdEntry(nearMatch, text, problem)) << problem;
  EXPECT_NE(text.find("\nDISCID=1a033904\nDTITLE="), std::string::npos) << text;
  EXPECT_NE(text.find("\nDYEAR=2024\n"), std::string::npos) << text;

  CDiscEntry made = SampleEntry();
  made.m_extendedData = {"From MusicBrainz"};
  made.m_playOrder = {1, 2};
  ASSERT_TRUE(FormatXmcdEntry(made, text, problem)) << problem;
  EXPECT_NE(text.find("\nEXTD=From MusicBrainz\nEXTT0=\nEXTT1=\nEXTT2=\nPLAYORDER=1,2\n"), std::string::npos)
      << text;
}
