//===- tests/cache/xmcd_reader_test.cpp -----------------------------------===//
//
// ParseXmcdText and ReadXmcdFile on what a cache folder may hold besides
// good entries: files cut short at every line, binary data, another tool's
// entry, a file written under another locale, files too large, things that
// are no regular file. Each is read whole or refused with its reason.
//
//===----------------------------------------------------------------------===//
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "cache/xmcd_reader.h"
#include "cache/xmcd_writer.h"
#include "cddb/entry_encoding.h"
#include "tests/cache/cache_test_support.h"
#include "tests/support/test_directory.h"

namespace {

using brisko::test::SampleEntry;
using brisko::test::ScopedCodePage;
using brisko::test::ShownFields;
using brisko::test::WriteAll;

std::string SampleText() {
  std::string text;
  std::string problem;
  EXPECT_TRUE(FormatXmcdEntry(SampleEntry(), text, problem)) << problem;
  return text;
}

// An entry as other tools keep it in ~/.cddb: CR LF or LF lines, DYEAR and
// DGENRE, extended data, no charset line.
const char* const kOtherToolsEntry =
    "# xmcd\r\n"
    "#\r\n"
    "# Track frame offsets:\r\n"
    "#       150\r\n"
    "#       19157\r\n"
    "#       40795\r\n"
    "#\r\n"
    "# Disc length: 827 seconds\r\n"
    "#\r\n"
    "# Revision: 2\r\n"
    "# Processed by: cddbd v1.5.2PL0 Copyright (c) Steve Scherf et al.\r\n"
    "# Submitted via: ExampleRipper 3.1\r\n"
    "#\r\n"
    "DISCID=1a033903\r\n"
    "DTITLE=The Brisko Ensemble / Harbour Lights\r\n"
    "DYEAR=1999\r\n"
    "DGENRE=Folk\r\n"
    "TTITLE0=Morning Tide\r\n"
    "TTITLE1=Salt and Rope\r\n"
    "TTITLE2=Lantern Walk\r\n"
    "EXTD= YEAR: 1999\r\n"
    "EXTT0=\r\n"
    "EXTT1=\r\n"
    "EXTT2=\r\n"
    "PLAYORDER=\r\n";

TEST(XmcdReader, ReadsWhatTheWriterWroteAndWhatOtherToolsKeep) {
  ScopedCodePage codePage{CP_UTF8};
  for (const std::string& text : {SampleText(), std::string{kOtherToolsEntry}}) {
    CDiscEntry entry;
    std::string problem;
    ASSERT_TRUE(ParseXmcdText(text, entry, problem)) << problem;
    EXPECT_EQ(ShownFields(entry), ShownFields(SampleEntry()));
  }
}

// Other tools' files as they write them: libcddb's with the "." line that
// ends a server's answer, hand-written ones that stop after the titles, LF
// or CR LF, keyword lines in another order. Each reads as the same entry,
// and keeps its keyword lines in the order they stand.
TEST(XmcdReader, ReadsOtherToolsFilesWhateverTheirOrderAndEnd) {
  const std::string header =
      "# xmcd\n#\n# Track frame offsets:\n#\t150\n#\t19157\n#\t40795\n#\n"
      "# Disc length: 827 seconds\n#\n# Revision: 0\n# Submitted via: libcddb 1.3.2\n#\n";
  const std::string titles =
      "DTITLE=The Brisko Ensemble / Harbour Lights\nTTITLE0=Morning Tide\nTTITLE1=Salt and Rope\n"
      "TTITLE2=Lantern Walk\n";
  const auto crlf = [](std::string text) {
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, "\r");
    return text;
  };
  const struct {
    const char* name;
    std::string text;
    std::size_t fields;
  } cases[] = {
      {"libcddb's, ending with the terminator",
       header + "DISCID=1a033903\n" + titles + "EXTD=\nEXTT0=\nEXTT1=\nEXTT2=\nPLAYORDER=\n.\n", 10},
      {"the terminator without its line end", header + "DISCID=1a033903\n" + titles + ".", 5},
      {"hand-written, no PLAYORDER, no EXTD", header + "DISCID=1a033903\n" + titles, 5},
      {"hand-written with CR LF", crlf(header + "DISCID=1a033903\n" + titles), 5},
      {"DYEAR and DGENRE first, titles out of order",
       header + "DYEAR=1999\nDGENRE=Folk\nDISCID=1a033903\nDTITLE=The Brisko Ensemble / Harbour Lights\n"
                "TTITLE2=Lantern Walk\nTTITLE0=Morning Tide\nTTITLE1=Salt and Rope\n",
       7},
      {"EXTD behind the EXTTn lines",
       header + "DISCID=1a033903\n" + titles + "EXTT0=a\nEXTT1=b\nEXTT2=c\nEXTD=notes\nPLAYORDER=2,1,0\n", 10},
  };
  ScopedCodePage codePage{CP_UTF8};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDiscEntry entry;
    std::string problem;
    ASSERT_TRUE(ParseXmcdText(c.text, entry, problem)) << problem;
    EXPECT_EQ(ShownFields(entry), ShownFields(SampleEntry()));
    EXPECT_EQ(entry.m_fields.size(), c.fields);
  }
  // The order kept is the file's.
  CDiscEntry entry;
  std::string problem;
  ASSERT_TRUE(ParseXmcdText(cases[5].text, entry, problem)) << problem;
  EXPECT_EQ(entry.m_extendedData, std::vector<std::string>{"notes"});
  EXPECT_EQ(entry.m_extendedTrackData, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(entry.m_playOrder, (std::vector<std::int32_t>{2, 1, 0}));
  EXPECT_EQ(entry.m_fields[5], (CEntryField{"EXTT0", "a"}));
  EXPECT_EQ(entry.m_fields[8], (CEntryField{"EXTD", "notes"}));
}

// What shows that another tool's file is cut short: a last line without its
// line end, or fewer titles than tracks.
TEST(XmcdReader, RefusesOtherToolsFilesCutShort) {
  const std::string text =
      "# xmcd\n#\n# Track frame offsets:\n#\t150\n#\t19157\n#\t40795\n#\n"
      "# Disc length: 827 seconds\n#\n# Submitted via: libcddb 1.3.2\n#\n"
      "DISCID=1a033903\nDTITLE=The Brisko Ensemble / Harbour Lights\nTTITLE0=Morning Tide\n"
      "TTITLE1=Salt and Rope\nTTITLE2=Lantern Walk\n";
  const struct {
    const char* name;
    std::string text;
    const char* problem;
  } cases[] = {
      {"inside the last title", text.substr(0, text.size() - 4), "cut short (its last line has no line end)"},
      {"after the second title", text.substr(0, text.find("TTITLE2")),
       "cut short (it has 2 track titles for 3 tracks)"},
  };
  ScopedCodePage codePage{CP_UTF8};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDiscEntry entry;
    std::string problem;
    EXPECT_FALSE(ParseXmcdText(c.text, entry, problem));
    EXPECT_EQ(problem, c.problem);
  }
}

// A file cut anywhere short of its last line is refused: ParseEntry alone
// would take a file cut after the second track's title as an entry of two
// titles.
TEST(XmcdReader, RefusesAFileCutShortAtAnyByte) {
  ScopedCodePage codePage{CP_UTF8};
  const std::string text = SampleText();
  const std::size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
  for (std::size_t size = 0; size < lastLine + 10; ++size) {
    SCOPED_TRACE("cut after " + std::to_string(size) + " bytes");
    CDiscEntry entry;
    std::string problem;
    EXPECT_FALSE(ParseXmcdText(text.substr(0, size), entry, problem));
    EXPECT_FALSE(problem.empty());
  }
  // Without its final line break the last line may have been cut too (a
  // play order of "2,0" for "2,0,1"): it counts as cut short.
  CDiscEntry entry;
  std::string problem;
  EXPECT_FALSE(ParseXmcdText(text.substr(0, text.size() - 1), entry, problem));
  EXPECT_EQ(problem, "cut short (it holds 10 of its 10 keyword lines, the last without its line end)");
  EXPECT_TRUE(ParseXmcdText(text, entry, problem)) << problem;
}

TEST(XmcdReader, RefusesDamagedTextsWithTheirReason) {
  struct TestCase {
    const char* name;
    std::string text;
    const char* problem;
  };
  const std::string sample = SampleText();
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 151 + 7) % 256);
  std::string nulInTitle = sample;
  nulInTitle.replace(nulInTitle.find("Salt"), 1, std::string(1, '\0'));
  const TestCase cases[] = {
      {"empty", "", "cut short (its last line has no line end)"},
      {"binary", binary, "not a text file (it holds a NUL byte)"},
      {"binary without NUL", std::string(300, '\xff') + "\nPLAYORDER=\n", "not a complete xmcd entry"},
      {"a NUL inside a title", nulInTitle, "not a text file (it holds a NUL byte)"},
      {"no xmcd header", "DISCID=1a033903\nDTITLE=A / B\nTTITLE0=x\nPLAYORDER=\n",
       "not a complete xmcd entry"},
      {"the header without a DISCID line",
       sample.substr(0, sample.find("DISCID=")) + "PLAYORDER=\n", "cut short (it holds 1 of its 10 keyword lines)"},
      {"a status line in front", "210 rock 1a033903 CD database entry follows\n" + sample,
       "not a complete xmcd entry"},
      {"over one mebibyte", sample + std::string(kMaxXmcdFileBytes, '#'),
       "larger than 1 MiB"},
  };
  ScopedCodePage codePage{CP_UTF8};
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDiscEntry entry = SampleEntry();
    entry.m_title = "untouched";
    std::string problem;
    EXPECT_FALSE(ParseXmcdText(c.text, entry, problem));
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(entry.m_title, "untouched");
  }
}

// Escapes read otherwise under Shift_JIS than under UTF-8 or Windows-1252,
// so a file written under one and read under the other is refused where it
// holds bytes above 0x7F; pure ASCII reads the same under all three.
// A file names its entry's encoding and reads the same under every locale,
// whichever it was written under.
TEST(XmcdReader, ReadsAFileTheSameUnderEveryLocale) {
  const UINT locales[] = {CP_UTF8, CP_SHIFT_JIS, CP_WINDOWS_1252};
  for (const EntryEncoding encoding :
       {EntryEncoding::Utf8, EntryEncoding::ShiftJis, EntryEncoding::EucJp, EntryEncoding::Windows1252}) {
    CDiscEntry written = SampleEntry();
    written.m_encoding = encoding;
    // ソ (83 5C in Shift_JIS), then "nic"; Latin-1 has no ソ.
    written.m_trackTitles[0] = encoding == EntryEncoding::Windows1252 ? "Été\\nic" : "ソ\\nic";
    for (const UINT writtenUnder : locales) {
      std::string text;
      std::string problem;
      {
        ScopedCodePage codePage{writtenUnder};
        ASSERT_TRUE(FormatXmcdEntry(written, text, problem)) << problem;
      }
      for (const UINT readUnder : locales) {
        SCOPED_TRACE(testing::Message() << EntryEncodingName(encoding) << " written under "
                                        << writtenUnder << ", read under " << readUnder);
        ScopedCodePage codePage{readUnder};
        CDiscEntry read;
        ASSERT_TRUE(ParseXmcdText(text, read, problem)) << problem;
        EXPECT_EQ(read.m_trackTitles, written.m_trackTitles);
        EXPECT_EQ(read.m_encoding, encoding);
      }
    }
  }
}

// A file that names no entry charset (an older version's, whose
// "# Locale charset:" named only the locale of the day, or another tool's
// ~/.cddb) goes through the detection every entry from outside goes through.
TEST(XmcdReader, DetectsTheEncodingOfAFileThatNamesNone) {
  struct TestCase {
    const char* name;
    std::string header;
    std::string title; // bytes
    std::string expected;
    EntryEncoding encoding;
  };
  const TestCase cases[] = {
      {"Shift_JIS, an older version's", "# Locale charset: Shift_JIS\n", "\x83\x5C\x95\x5C\\n",
       "ソ表\n", EntryEncoding::ShiftJis},
      {"Shift_JIS, an older version's under UTF-8", "# Locale charset: UTF-8\n", "\x83\x5C\x95\x5C",
       "ソ表", EntryEncoding::ShiftJis},
      {"EUC-JP, another tool's", "", "\xCC\xEB\xCC\xC0\xA4\xB1", "夜明け", EntryEncoding::EucJp},
      {"Latin-1, another tool's", "", "\xC9T\xC9 \xC0 PARIS", "ÉTÉ À PARIS", EntryEncoding::Windows1252},
      {"UTF-8, another tool's", "", "夜明け", "夜明け", EntryEncoding::Utf8},
      {"a charset of no encoding read here", "# Entry charset: KOI8-R\n", "\x83\x5C", "ソ",
       EntryEncoding::ShiftJis},
  };
  for (const TestCase& c : cases) {
    for (const UINT locale : {UINT{CP_UTF8}, CP_SHIFT_JIS, CP_WINDOWS_1252}) {
      SCOPED_TRACE(testing::Message() << c.name << " under " << locale);
      ScopedCodePage codePage{locale};
      // A file of this version, its charset line replaced and its first
      // title in the bytes of the case.
      std::string text;
      std::string problem;
      ASSERT_TRUE(FormatXmcdEntry(SampleEntry(), text, problem)) << problem;
      text.replace(text.find("# Entry charset: UTF-8\n"), 23, c.header);
      text.replace(text.find("Morning Tide"), 12, c.title);
      CDiscEntry read;
      ASSERT_TRUE(ParseXmcdText(text, read, problem)) << problem;
      ASSERT_EQ(read.m_trackTitles.size(), 3u);
      EXPECT_EQ(read.m_trackTitles[0], c.expected);
      EXPECT_EQ(read.m_encoding, c.encoding);
    }
  }
}

TEST(XmcdReader, ListsEveryDiscIdOfTheDiscIdLines) {
  struct TestCase {
    const char* text;
    std::vector<std::uint32_t> ids;
  };
  const TestCase cases[] = {
      {"DISCID=1a033903\n", {0x1a033903}},
      {"DISCID=0a0b0c0d,1a033903\r\nDISCID=FFFFFFFF\r\n", {0x0a0b0c0d, 0x1a033903, 0xffffffff}},
      {"DISCID= 1a033903 , 2b\n", {0x1a033903, 0x2b}},
      {"DISCID=1a0339031,zz,1a033903\n", {0x1a033903}},
      {"# DISCID=1a033903\nTTITLE0=DISCID=1a033903\n", {}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ListedDiscIds(c.text), c.ids);
  }
}

class XmcdFileTest : public testing::Test {
protected:
  std::filesystem::path m_dir = brisko::test::FreshTestDirectory("brisko_xmcd_reader");
  void TearDown() override { std::filesystem::remove_all(m_dir); }
};

#ifndef _WIN32
// Linux only: FIFOs and symbolic links beside the entries.
TEST_F(XmcdFileTest, ReadsARegularFileAndRefusesEverythingElse) {
  ScopedCodePage codePage{CP_UTF8};
  WriteAll((m_dir / "good").string(), SampleText());
  WriteAll((m_dir / "large").string(), SampleText() + std::string(kMaxXmcdFileBytes, '#'));
  WriteAll((m_dir / "truncated").string(), SampleText().substr(0, 200));
  std::filesystem::create_directory(m_dir / "folder");
  ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(m_dir / "good", m_dir / "link");

  struct TestCase {
    const char* name;
    XmcdFileResult result;
    const char* problem;
  };
  const TestCase cases[] = {
      {"good", XmcdFileResult::Read, ""},
      {"link", XmcdFileResult::Read, ""},
      {"missing", XmcdFileResult::Absent, ""},
      {"good/below a file", XmcdFileResult::Absent, ""},
      {"large", XmcdFileResult::Refused, "larger than 1 MiB"},
      {"truncated", XmcdFileResult::Refused, "cut short (it holds 2 of its 10 keyword lines)"},
      {"folder", XmcdFileResult::Refused, "not a regular file"},
      {"fifo", XmcdFileResult::Refused, "not a regular file"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDiscEntry entry;
    std::string problem;
    EXPECT_EQ(ReadXmcdFile((m_dir / c.name).string(), entry, problem), c.result);
    EXPECT_EQ(problem, c.problem);
    if (c.result == XmcdFileResult::Read) {
      EXPECT_EQ(ShownFields(entry), ShownFields(SampleEntry()));
    }
  }
}
#endif

} // namespace
