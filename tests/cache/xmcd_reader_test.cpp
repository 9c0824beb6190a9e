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
  // Only the final line break may be missing.
  CDiscEntry entry;
  std::string problem;
  EXPECT_TRUE(ParseXmcdText(text.substr(0, text.size() - 1), entry, problem)) << problem;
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
      {"empty", "", "cut short (it does not end with the PLAYORDER line)"},
      {"binary", binary, "not a text file (it holds a NUL byte)"},
      {"binary without NUL", std::string(300, '\xff') + "\nPLAYORDER=\n", "not a complete xmcd entry"},
      {"a NUL inside a title", nulInTitle, "not a text file (it holds a NUL byte)"},
      {"no xmcd header", "DISCID=1a033903\nDTITLE=A / B\nTTITLE0=x\nPLAYORDER=\n",
       "not a complete xmcd entry"},
      {"the header without a DISCID line",
       sample.substr(0, sample.find("DISCID=")) + "PLAYORDER=\n", "not a complete xmcd entry"},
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
      {"truncated", XmcdFileResult::Refused, "cut short (it does not end with the PLAYORDER line)"},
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
