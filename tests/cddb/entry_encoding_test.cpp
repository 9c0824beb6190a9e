//===- tests/cddb/entry_encoding_test.cpp ---------------------------------===//
//
// The bytes are real titles converted with iconv (iconv -t CP932, EUC-JP,
// CP1252), written out as escapes.
//
//===----------------------------------------------------------------------===//
#include "cddb/entry_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/code_page.h"

namespace {

using brisko::platform::IsJapaneseLocaleName;

// 夜明けの停留所 in each encoding.
constexpr char kDawnShiftJis[] = "\x96\xE9\x96\xBE\x82\xAF\x82\xCC\x92\xE2\x97\xAF\x8F\x8A";
constexpr char kDawnEucJp[] = "\xCC\xEB\xCC\xC0\xA4\xB1\xA4\xCE\xC4\xE4\xCE\xB1\xBD\xEA";
constexpr char kDawnUtf8[] = "夜明けの停留所";

std::string Entry(const std::string& discTitle, const std::string& trackTitle) {
  return "# xmcd\n#\n# Track frame offsets:\n#\t150\n#\n# Disc length: 200 seconds\n#\n"
         "DISCID=0a00c801\nDTITLE=" + discTitle + "\nTTITLE0=" + trackTitle +
         "\nEXTD=\nEXTT0=\nPLAYORDER=\n";
}

// A long entry: twenty tracks, each titled `title` and its number.
std::string LongEntry(const std::string& artist, const std::string& title) {
  std::string text = "# xmcd\n#\nDISCID=0a00c814\nDTITLE=" + artist + " / " + title + "\n";
  for (int i = 0; i < 20; ++i) text += "TTITLE" + std::to_string(i) + "=" + title + " " + std::to_string(i + 1) + "\n";
  return text + "EXTD=\nPLAYORDER=\n";
}

constexpr const char* kLocales[] = {"C.UTF-8", "ja_JP.UTF-8", "ja_JP.SJIS"};

TEST(EntryEncoding, DetectsEachEncodingUnderEachLocale) {
  struct TestCase {
    const char* name;
    std::string bytes;
    // For C.UTF-8, ja_JP.UTF-8 and ja_JP.SJIS.
    EntryEncoding expected[3];
    // The text decoded in the encoding of a Japanese locale.
    std::string japaneseText;
  };
  using E = EntryEncoding;
  const TestCase cases[] = {
      {"Shift_JIS, one title", std::string("DTITLE=") + kDawnShiftJis,
       {E::ShiftJis, E::ShiftJis, E::ShiftJis}, std::string("DTITLE=") + kDawnUtf8},
      {"EUC-JP, one title", std::string("DTITLE=") + kDawnEucJp,
       {E::EucJp, E::EucJp, E::EucJp}, std::string("DTITLE=") + kDawnUtf8},
      {"UTF-8, one title", std::string("DTITLE=") + kDawnUtf8,
       {E::Utf8, E::Utf8, E::Utf8}, std::string("DTITLE=") + kDawnUtf8},
      {"ASCII is UTF-8", Entry("Brisko / Harbour Lights", "Morning Tide"),
       {E::Utf8, E::Utf8, E::Utf8}, Entry("Brisko / Harbour Lights", "Morning Tide")},
      {"Shift_JIS, long", LongEntry("\x8B\x8F\x96\xEC", kDawnShiftJis),
       {E::ShiftJis, E::ShiftJis, E::ShiftJis}, LongEntry("居野", kDawnUtf8)},
      {"EUC-JP, long", LongEntry("\xB5\xEF\xCC\xEE", kDawnEucJp),
       {E::EucJp, E::EucJp, E::EucJp}, LongEntry("居野", kDawnUtf8)},
      // さ璢 in EUC-JP is clean Shift_JIS too (､ｵ瑯): the reading with kana wins.
      {"EUC-JP that is clean Shift_JIS too", std::string("DTITLE=\xA4\xB5\xE0\xE5"),
       {E::EucJp, E::EucJp, E::EucJp}, "DTITLE=さ璢"},
      // Windows-1252 capitals that are half-width katakana in Shift_JIS.
      {"the katakana trap", Entry("Edith \xC9T\xC9 / \xC9T\xC9 \xC0 PARIS", "\xC0 PARIS"),
       {E::Windows1252, E::Windows1252, E::Windows1252},
       Entry("Edith ÉTÉ / ÉTÉ À PARIS", "À PARIS")},
      // ô then t is a user-defined Shift_JIS character (0xF4 0x74).
      {"Latin-1 that pairs into Shift_JIS's user-defined rows", Entry("\xC0 bient\xF4t", "\xDC" "ber"),
       {E::Windows1252, E::Windows1252, E::Windows1252}, Entry("À bientôt", "Über")},
      {"Latin-1, long", LongEntry("Beyonc\xE9", "Caf\xE9 \xDC" "ber Mitternacht"),
       {E::Windows1252, E::Windows1252, E::Windows1252},
       LongEntry("Beyoncé", "Café Über Mitternacht")},
      // A Shift_JIS title beside a Latin-1 one: invalid in every Japanese
      // encoding, so all of it reads as Windows-1252.
      {"mixed Shift_JIS and Latin-1", Entry(kDawnShiftJis, "Caf\xE9 noir"),
       {E::Windows1252, E::Windows1252, E::Windows1252},
       Entry("–é–¾‚¯‚Ì’â—¯\u008FŠ", "Café noir")},
      // A UTF-8 title beside a Shift_JIS one: no longer UTF-8, and the UTF-8
      // bytes do not decode as Japanese either.
      {"mixed UTF-8 and Shift_JIS", Entry(kDawnUtf8, kDawnShiftJis),
       {E::Windows1252, E::Windows1252, E::Windows1252}, ""},
      // Clean Shift_JIS without kana (\xE9a, \xE9v, \x9Cu, \x92t, \xE8r are
      // kanji), Latin words as Windows-1252.
      {"Latin-1 that pairs into kanji", Entry("Andr\xE9" "a / R\xE9veil", "Ch\x9Cur Don\x92t Fr\xE8re"),
       {E::Windows1252, E::Windows1252, E::Windows1252}, Entry("Andréa / Réveil", "Chœur Don’t Frère")},
      // Kanji alone, and a byte Windows-1252 leaves undefined (0x8F).
      {"Shift_JIS kanji alone", std::string("DTITLE=\x92\xE2\x97\xAF\x8F\x8A"),
       {E::ShiftJis, E::ShiftJis, E::ShiftJis}, "DTITLE=停留所"},
      // 日本 (0x93 0xFA 0x96 0x7B): no kana, and as Windows-1252 “ú–{, no
      // word: the locale decides.
      {"ambiguous: Shift_JIS or Windows-1252", std::string("DTITLE=\x93\xFA\x96\x7B"),
       {E::Windows1252, E::ShiftJis, E::ShiftJis}, "DTITLE=日本"},
  };
  for (const TestCase& c : cases) {
    for (std::size_t l = 0; l < 3; ++l) {
      SCOPED_TRACE(std::string(c.name) + " under " + kLocales[l]);
      const DecodedText decoded = DecodeOutsideText(c.bytes, IsJapaneseLocaleName(kLocales[l]));
      EXPECT_EQ(decoded.encoding, c.expected[l]);
      EXPECT_TRUE(IsValidUtf8(decoded.utf8));
      if (l > 0 && !c.japaneseText.empty()) {
        EXPECT_EQ(decoded.utf8, c.japaneseText);
      }
    }
  }
}

TEST(EntryEncoding, AmbiguousEntryReadsAsEachLocaleWants) {
  const std::string bytes = "\x93\xFA\x96\x7B";
  EXPECT_EQ(DecodeOutsideText(bytes, false).utf8, "“ú–{");
  EXPECT_EQ(DecodeOutsideText(bytes, true).utf8, "日本");
}

TEST(EntryEncoding, EncodingBackGivesTheBytesReceived) {
  struct TestCase {
    std::string bytes;
    EntryEncoding encoding;
  };
  const TestCase cases[] = {
      {kDawnShiftJis, EntryEncoding::ShiftJis},
      // 表 and ソ end in 0x5C, the byte of a backslash.
      {"\x95\x5C\x83\x5C\\n", EntryEncoding::ShiftJis},
      {kDawnEucJp, EntryEncoding::EucJp},
      {"\xC9T\xC9 \xC0 PARIS \x80 \x93quoted\x94", EntryEncoding::Windows1252},
      {kDawnUtf8, EntryEncoding::Utf8},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(EntryEncodingName(c.encoding));
    const std::string utf8 = DecodeEntryText(c.bytes, c.encoding);
    EXPECT_EQ(EncodeEntryText(utf8, c.encoding), c.bytes);
    EXPECT_EQ(EntryEncodingFromName(EntryEncodingName(c.encoding)), c.encoding);
  }
  EXPECT_EQ(DecodeEntryText("\x95\x5C\x83\x5C", EntryEncoding::ShiftJis), "表ソ");
  // What an encoding lacks cannot be written in it.
  EXPECT_EQ(EncodeEntryText("Café", EntryEncoding::ShiftJis), std::nullopt);
  EXPECT_EQ(EncodeEntryText(kDawnUtf8, EntryEncoding::Windows1252), std::nullopt);
  EXPECT_EQ(EntryEncodingFromName("shift-jis"), EntryEncoding::ShiftJis);
  EXPECT_EQ(EntryEncodingFromName("KOI8-R"), std::nullopt);
}

TEST(EntryEncoding, BytesThatDoNotDecodeBecomeReplacementCharacters) {
  // A file that names its encoding wrongly still reads, whole: the lead byte
  // cut short is a character of its own (U+FFFD; Windows' own for code page
  // 932 is U+30FB).
  const std::string decoded = DecodeEntryText("A\x82", EntryEncoding::ShiftJis);
  EXPECT_TRUE(IsValidUtf8(decoded));
  EXPECT_EQ(decoded.substr(0, 1), "A");
  EXPECT_GT(decoded.size(), 1u);
  EXPECT_EQ(DecodeEntryText("\xFF\xFE", EntryEncoding::Utf8).find("\xEF\xBF\xBD"), 0u);
}

TEST(EntryEncoding, JapaneseLocaleNames) {
  for (const char* name : {"ja_JP.UTF-8", "ja_JP.SJIS", "ja", "ja_JP.eucJP"}) EXPECT_TRUE(IsJapaneseLocaleName(name)) << name;
  for (const char* name : {"C.UTF-8", "C", "en_US.UTF-8", "jam", ""}) EXPECT_FALSE(IsJapaneseLocaleName(name)) << name;
}

} // namespace
