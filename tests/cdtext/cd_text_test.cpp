//===- tests/cdtext/cd_text_test.cpp --------------------------------------===//
//
// The pack decoder, on files that tools/cdtext_writer.py made
// (tests/cdtext/fixtures.py) and on damaged copies of them, on packs
// assembled by hand here, and the choice of a block by language.
//
//===----------------------------------------------------------------------===//
#include "cdtext/cd_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using brisko::cdtext::CdText;
using brisko::cdtext::CdTextBlock;
using brisko::cdtext::CdTextCrc;
using brisko::cdtext::CdTextPreference;
using brisko::cdtext::ChooseCdTextBlock;
using brisko::cdtext::DecodeCdText;
using brisko::cdtext::FormatCdText;
using Bytes = std::vector<std::uint8_t>;
using Strings = std::map<int, std::string>;

// A missing fixture fails the test but still returns, with no bytes, so the decoder then sees
// empty input.
Bytes Fixture(const std::string& name) {
  std::ifstream file{std::string{BRISKO_CDTEXT_FIXTURES} + "/" + name + ".cdt", std::ios::binary};
  EXPECT_TRUE(file) << name;
  return Bytes{std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
}

// The offset of pack `index` (counting from 0) in a file.
std::size_t PackAt(std::size_t index) { return 4 + 18 * index; }

// The length is a 16-bit number, high byte first, and counts the bytes that follow it: the other
// two header bytes and the packs. `data` must hold at least two bytes.
void SetHeaderLength(Bytes& data, std::size_t length) {
  data[0] = static_cast<std::uint8_t>(length >> 8);
  data[1] = static_cast<std::uint8_t>(length & 0xFF);
}

// A pack from its first 16 bytes, the CRC computed.
Bytes Pack(std::initializer_list<std::uint8_t> sixteen) {
  // The caller must pass exactly 16 bytes: four of pack header and twelve of text. The CRC below
  // reads that many whatever the list holds.
  Bytes pack{sixteen};
  // A pack stores its CRC inverted and high byte first. The cast drops the upper bits that `~`
  // sets when it works on an int.
  const std::uint16_t crc = static_cast<std::uint16_t>(~CdTextCrc(pack.data(), 16));
  pack.push_back(static_cast<std::uint8_t>(crc >> 8));
  pack.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  return pack;
}

// One pack makes a file of 4 + 18 = 22 bytes with a header length of 20, since the two length
// bytes do not count themselves.
Bytes FileOf(const std::vector<Bytes>& packs) {
  Bytes data(4, 0);
  for (const Bytes& pack : packs) data.insert(data.end(), pack.begin(), pack.end());
  SetHeaderLength(data, data.size() - 2);
  return data;
}

// Sets or clears the double-byte flag of pack `index` of a file, the CRC
// made right again.
void SetDoubleByteFlag(Bytes& data, std::size_t index, bool doubleByte) {
  std::uint8_t* pack = data.data() + PackAt(index);
  // Only the top bit changes. The other seven bits hold the block number and the character
  // position and must stay as they are.
  pack[3] = static_cast<std::uint8_t>(doubleByte ? pack[3] | 0x80 : pack[3] & 0x7F);
  // Without a new CRC the decoder would drop the pack as damaged, and the test would no longer be
  // about the flag.
  const std::uint16_t crc = static_cast<std::uint16_t>(~CdTextCrc(pack, 16));
  pack[16] = static_cast<std::uint8_t>(crc >> 8);
  pack[17] = static_cast<std::uint8_t>(crc & 0xFF);
}

TEST(CdTextCrcTest, IsCrc16WithPolynomial1021AndNoInitialValue) {
  // The known answer of CRC-16/XMODEM, which has the same parameters.
  const std::string check = "123456789";
  EXPECT_EQ(CdTextCrc(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x31C3);
  // Empty input gives back the initial value. The inversion belongs to the stored packs and not to
  // this function.
  EXPECT_EQ(CdTextCrc(nullptr, 0), 0x0000);
}

TEST(CdTextDecoderTest, ReadsPacksAssembledByHand) {
  // The CRCs are those tests/tools/cdtext_writer_test.py holds for the same packs.
  const Bytes single = {0x80, 0x00, 0x00, 0x00, 'A', 'l', 'b', 'u', 'm', 0, 'S', 'o', 'n', 'g', 0, 0, 0x81, 0xA9};
  // Type 0x81 holds performers. A TAB alone stands for the string of the track before, and the
  // album's own string, track 0, does not count as one.
  const Bytes repeat = {0x81, 0x00, 0x01, 0x00, 'B', 'a', 'n', 'd', 0, '\t', 0, 0, 0, 0, 0, 0, 0xF4, 0x62};
  const CdText text = DecodeCdText(FileOf({single, repeat}));
  ASSERT_EQ(text.blocks.size(), 1u);
  EXPECT_EQ(text.droppedPacks, 0);
  const CdTextBlock& block = text.blocks[0];
  EXPECT_FALSE(block.hasSizeInfo);
  EXPECT_EQ(block.characterCode, 0x00) << "without size information a single-byte block is ISO-8859-1";
  EXPECT_EQ(block.titles, (Strings{{0, "Album"}, {1, "Song"}}));
  EXPECT_EQ(block.performers, (Strings{{0, "Band"}})) << "track 1 has no track before it to repeat";

  // 表 (0x95 0x5C) and ソ (0x83 0x5C): the 0x5C is no backslash and no end.
  const Bytes kanji = {0x80, 0x00, 0x00, 0x80, 0x95, 0x5C, 0, 0, 0x83, 0x5C, 0, 0, 0, 0, 0, 0, 0xBE, 0x57};
  const CdText japanese = DecodeCdText(FileOf({kanji}));
  ASSERT_EQ(japanese.blocks.size(), 1u);
  EXPECT_TRUE(japanese.blocks[0].doubleByte);
  // Without size information, the flag alone decides on MS-JIS.
  EXPECT_EQ(japanese.blocks[0].characterCode, 0x80);
  EXPECT_EQ(japanese.blocks[0].titles, (Strings{{0, "表"}, {1, "ソ"}}));
}

// What the chosen block must hold. The maps are compared whole, so a track missing from them must
// have no string in the block either.
struct Expected {
  std::uint8_t language;
  std::uint8_t characterCode;
  Strings titles;
  Strings performers;
};

// Each fixture is intact and carries size information, from which the language and character code
// come; hence no dropped packs in any case. The maps hold repeated performers written out, as the
// decoder must resolve the TABs itself.
TEST(CdTextDecoderTest, DecodesEachCharacterCodeAndLanguage) {
  struct TestCase {
    const char* fixture;
    CdTextPreference preference;
    Expected expected;
  };
  // The msjis strings are full of 表, 十, 能 and ソ, whose second Shift_JIS byte is 0x5C, the ASCII
  // backslash. A decoder that looked at single bytes would split or alter them.
  const TestCase cases[] = {
      {"ascii", CdTextPreference::English,
       {0x09, 0x01,
        {{0, "Harbour Lights"}, {1, "Morning Tide"}, {2, "Salt and Rope"}, {3, "Lantern Walk"}},
        {{0, "The Brisko Ensemble"}, {1, "Anna Reed"}, {2, "Ben Moss"}, {3, "Cleo Hart"}}}},
      {"latin1", CdTextPreference::English,
       {0x09, 0x00, {{0, "Café du Nord"}, {1, "À bientôt"}, {2, "Grüße"}}, {{0, "Björk Småland"}}}},
      {"msjis", CdTextPreference::Japanese,
       {0x69, 0x80,
        {{0, "表現の十能"}, {1, "ソナタ"}, {2, "CD1の表"}, {3, "十番目の能舞台と表参道のソナタ、表現主義の十字路にて"}},
        {{0, "能楽ソ表団"}}}},
      {"msjis", CdTextPreference::English, // the only block, whatever the preference
       {0x69, 0x80,
        {{0, "表現の十能"}, {1, "ソナタ"}, {2, "CD1の表"}, {3, "十番目の能舞台と表参道のソナタ、表現主義の十字路にて"}},
        {{0, "能楽ソ表団"}}}},
      {"two_blocks", CdTextPreference::Japanese,
       {0x69, 0x80, {{0, "港の灯り"}, {1, "朝の潮"}, {2, "塩と綱"}}, {{0, "ブリスコ合奏団"}}}},
      {"two_blocks", CdTextPreference::English,
       {0x09, 0x00, {{0, "Harbour Lights"}, {1, "Morning Tide"}, {2, "Salt and Rope"}},
        {{0, "The Brisko Ensemble"}}}},
      {"tab_repeats", CdTextPreference::English,
       {0x09, 0x00, {{0, "Repeats"}, {1, "One"}, {2, "Two"}, {3, "Three"}},
        {{0, "Band"}, {1, "Band"}, {2, "Band"}, {3, "Solo"}}}},
      {"tab_repeats", CdTextPreference::Japanese,
       {0x69, 0x80, {{0, "繰り返し"}, {1, "一"}, {2, "二"}, {3, "三"}},
        {{0, "楽団"}, {1, "楽団"}, {2, "楽団"}, {3, "独奏"}}}},
      {"long_title", CdTextPreference::English,
       {0x09, 0x01, {{0, "Long"}, {1, "An Uncommonly Long Title Here!"}}, {}}},
      {"japanese_across_packs", CdTextPreference::Japanese,
       {0x69, 0x80,
        {{0, "潮見表の歌"}, {1, "干潮の朝に港で"}, {2, "潮止まりの静かな午後、表参道の十字路から聞こえるソナタ"}, {3, "大潮の夜"}},
        {{0, "岸壁楽団"}, {1, "岸壁楽団"}, {2, "岸壁楽団"}, {3, "表ソ能"}}}},
      {"japanese_across_packs", CdTextPreference::English,
       {0x09, 0x00, {{0, "Tide Tables"}, {1, "Low Water"}, {2, "Slack Tide"}, {3, "Spring Flood"}},
        {{0, "The Quay Players"}, {1, "The Quay Players"}, {2, "The Quay Players"}, {3, "The Quay Players"}}}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fixture << (c.preference == CdTextPreference::Japanese ? " ja" : " en"));
    const CdText text = DecodeCdText(Fixture(c.fixture));
    EXPECT_EQ(text.droppedPacks, 0);
    const CdTextBlock* block = ChooseCdTextBlock(text, c.preference);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->hasSizeInfo);
    EXPECT_EQ(block->language, c.expected.language);
    EXPECT_EQ(block->characterCode, c.expected.characterCode);
    // Of the codes in these cases, only MS-JIS (0x80) makes a block double-byte.
    EXPECT_EQ(block->doubleByte, c.expected.characterCode == 0x80);
    EXPECT_EQ(block->titles, c.expected.titles);
    EXPECT_EQ(block->performers, c.expected.performers);
  }
}

TEST(CdTextDecoderTest, TheTabsOfADoubleByteBlockArePairs) {
  // 楽 (0x8A 0x79), two TABs (track 1: a repeat, with no track before it),
  // then a TAB and an A (track 2: no repeat, only a TAB among the text).
  const CdText text = DecodeCdText(FileOf({Pack({0x81, 0x00, 0x00, 0x80, 0x8A, 0x79, 0, 0, 0x09, 0x09, 0, 0,
                                                 0x09, 'A', 0, 0})}));
  ASSERT_EQ(text.blocks.size(), 1u);
  // Track 1 is left out but still counted, so the next string is track 2. Its first pair is a TAB
  // and an A, which is not the pair of TABs that means a repeat, and both bytes stay in the text.
  EXPECT_EQ(text.blocks[0].performers, (Strings{{0, "楽"}, {2, "\tA"}}));
}

// The rule under test: a string is kept only if every pack that holds a part of it is there and in
// order. A damaged title is left out whole and never shortened.
TEST(CdTextDecoderTest, DamagedPacksLeaveOutTheStringsTheyCut) {
  struct TestCase {
    const char* name;
    const char* fixture;
    void (*damage)(Bytes&);
    // Counts the packs that are present but rejected. Packs that a cut file or a short header
    // length removes are not counted.
    int dropped;
    Strings titles;
  };
  // A pack holds 12 text bytes, so "ascii" begins "Harbour Ligh", "ts", end, "Morning T", then
  // "ide", end, "Salt and". Losing pack 1 costs the album title and track 1. A header that claims
  // two packs keeps the album title, which ends in pack 1, but not track 1. In "long_title" the
  // flipped bit would turn "Title" into "TiTle" if the CRC were not checked.
  const TestCase cases[] = {
      {"a wrong CRC in the middle of a title over three packs", "long_title",
       [](Bytes& d) { d[PackAt(1) + 17] ^= 0x01; }, 1, {{0, "Long"}}},
      {"a flipped text bit the CRC catches", "long_title", [](Bytes& d) { d[PackAt(2) + 6] ^= 0x20; }, 1,
       {{0, "Long"}}},
      {"a wrong CRC where one string ends and the next begins", "ascii",
       [](Bytes& d) { d[PackAt(1) + 16] ^= 0xFF; }, 1, {{2, "Salt and Rope"}, {3, "Lantern Walk"}}},
      {"a wrong CRC on the first pack", "ascii", [](Bytes& d) { d[PackAt(0) + 16] ^= 0xFF; }, 1,
       {{1, "Morning Tide"}, {2, "Salt and Rope"}, {3, "Lantern Walk"}}},
      {"a wrong CRC in a double-byte title", "msjis", [](Bytes& d) { d[PackAt(3) + 17] ^= 0x80; }, 1,
       {{0, "表現の十能"}, {1, "ソナタ"}, {2, "CD1の表"}}},
      {"a file cut in its last title pack", "long_title", [](Bytes& d) { d.resize(PackAt(2) + 10); }, 0,
       {{0, "Long"}}},
      {"a file cut after the header", "ascii", [](Bytes& d) { d.resize(4); }, 0, {}},
      {"a file cut inside the header", "ascii", [](Bytes& d) { d.resize(3); }, 0, {}},
      {"a header that claims more than there is", "long_title", [](Bytes& d) { SetHeaderLength(d, 0xFFFF); }, 0,
       {{0, "Long"}, {1, "An Uncommonly Long Title Here!"}}},
      {"a header that claims two packs of many", "ascii", [](Bytes& d) { SetHeaderLength(d, 2 + 2 * 18); }, 0,
       {{0, "Harbour Lights"}}},
      {"a header that claims half a pack", "ascii", [](Bytes& d) { SetHeaderLength(d, 2 + 9); }, 0, {}},
      {"a header that claims nothing", "ascii", [](Bytes& d) { SetHeaderLength(d, 0); }, 0, {}},
      {"packs in the wrong order", "long_title", [](Bytes& d) {
         // Exchanges the 18 bytes of pack 1 with those of pack 2. Each pack takes its CRC along,
         // so none is dropped; only the order shows that track 1 cannot be put together.
         std::swap_ranges(d.begin() + PackAt(1), d.begin() + PackAt(2), d.begin() + PackAt(2));
       }, 0, {{0, "Long"}}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = Fixture(c.fixture);
    c.damage(data);
    const CdText text = DecodeCdText(data);
    EXPECT_EQ(text.droppedPacks, c.dropped);
    const CdTextBlock* block = ChooseCdTextBlock(text, CdTextPreference::English);
    // With no title left, either no block or a block without titles will do. Where titles are
    // expected, a missing block is a failure.
    if (c.titles.empty() && block == nullptr) continue;
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->titles, c.titles);
  }
}

// japanese_across_packs holds block 0 (English) in packs 0 to 10 and
// block 1 (Japanese) in packs 11 to 24: titles in 11 to 18 (track 2's over
// 14 to 17, the last two at character position 15), performers in 19 to
// 21, the size information in 22 to 24, its double-byte flag clear as
// libburn leaves it.
constexpr std::size_t kJapaneseTitlePacks[] = {11, 12, 13, 14, 15, 16, 17, 18};
// The title packs and the three performer packs.
constexpr std::size_t kJapaneseTextPacks[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
constexpr std::size_t kJapaneseSizePacks[] = {22, 23, 24};

// Six two-byte characters fit into a pack. The album title and its end fill pack 11; track 1 takes
// pack 12 and two places of pack 13; track 2 has 27 characters and an end, four of them in pack 13
// and 24 in packs 14 to 17.
const Strings kJapaneseTitles = {
    {0, "潮見表の歌"}, {1, "干潮の朝に港で"}, {2, "潮止まりの静かな午後、表参道の十字路から聞こえるソナタ"}, {3, "大潮の夜"}};

// Double-byte is a property of the whole block: one flagged text pack or the character code is
// enough, and each pack of the block is then read in pairs. Read byte by byte, a pair of zeros
// would count as two ends and move the later titles to wrong tracks.
TEST(CdTextDecoderTest, ADoubleByteBlockIsKnownByItsTextPacksOrItsCharacterCode) {
  struct TestCase {
    const char* name;
    void (*flags)(Bytes&);
  };
  const TestCase cases[] = {
      {"text packs flagged, size information not (as libburn writes it)", [](Bytes&) {}},
      {"every pack flagged", [](Bytes& d) {
         for (std::size_t i : kJapaneseSizePacks) SetDoubleByteFlag(d, i, true);
       }},
      {"no pack flagged: the character code MS-JIS alone", [](Bytes& d) {
         // The size information keeps its character code, which is now the only sign that the text
         // is double-byte.
         for (std::size_t i : kJapaneseTextPacks) SetDoubleByteFlag(d, i, false);
       }},
      {"only the first title pack flagged", [](Bytes& d) {
         // Leaves pack 11 flagged and clears packs 12 to 21, so the flag of one pack has to hold
         // for the others.
         for (std::size_t i : kJapaneseTextPacks) SetDoubleByteFlag(d, i, i == 11);
       }},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = Fixture("japanese_across_packs");
    c.flags(data);
    const CdText text = DecodeCdText(data);
    EXPECT_EQ(text.droppedPacks, 0);
    ASSERT_EQ(text.blocks.size(), 2u);
    const CdTextBlock& japanese = text.blocks[1];
    EXPECT_TRUE(japanese.doubleByte);
    EXPECT_EQ(japanese.characterCode, 0x80);
    EXPECT_EQ(japanese.titles, kJapaneseTitles);
    EXPECT_EQ(japanese.performers, (Strings{{0, "岸壁楽団"}, {1, "岸壁楽団"}, {2, "岸壁楽団"}, {3, "表ソ能"}}));
    EXPECT_FALSE(text.blocks[0].doubleByte) << "the English block stays single-byte";
    EXPECT_EQ(text.blocks[0].titles.at(2), "Slack Tide");
  }
}

TEST(CdTextDecoderTest, ALostPackOfADoubleByteBlockCostsOnlyTheStringsItHeld) {
  struct TestCase {
    const char* name;
    std::size_t lost; // the pack whose CRC is broken
    Strings titles;
  };
  // The position field has four bits and stops at 15. Track 2's packs start at characters 4, 10,
  // 16 and 22, so the last two both say 15 and the position cannot tell them apart, yet losing
  // either one must cost the title. Losing pack 13 costs two titles, as track 1 ends and track 2
  // starts there.
  const TestCase cases[] = {
      {"the first pack of track 1, at position 0", kJapaneseTitlePacks[1],
       {{0, "潮見表の歌"}, {2, kJapaneseTitles.at(2)}, {3, "大潮の夜"}}},
      {"the pack where track 1 ends and track 2 starts", kJapaneseTitlePacks[2],
       {{0, "潮見表の歌"}, {3, "大潮の夜"}}},
      {"track 2's pack at position 10", kJapaneseTitlePacks[4], {{0, "潮見表の歌"}, {1, "干潮の朝に港で"}, {3, "大潮の夜"}}},
      {"track 2's first pack at position 15", kJapaneseTitlePacks[5],
       {{0, "潮見表の歌"}, {1, "干潮の朝に港で"}, {3, "大潮の夜"}}},
      {"track 2's last pack, at position 15 too", kJapaneseTitlePacks[6],
       {{0, "潮見表の歌"}, {1, "干潮の朝に港で"}, {3, "大潮の夜"}}},
      {"track 3's only pack", kJapaneseTitlePacks[7],
       {{0, "潮見表の歌"}, {1, "干潮の朝に港で"}, {2, kJapaneseTitles.at(2)}}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = Fixture("japanese_across_packs");
    // Only the stored CRC is changed. The text in the pack is still right, so a title that ought
    // to be missing would show that the pack was used all the same.
    data[PackAt(c.lost) + 17] ^= 0x01;
    const CdText text = DecodeCdText(data);
    EXPECT_EQ(text.droppedPacks, 1);
    const CdTextBlock* block = ChooseCdTextBlock(text, CdTextPreference::Japanese);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->titles, c.titles);
  }
}

// CD-Text of other programs' test data (tests/cdtext/fixtures/README),
// with what libcdio's own tests read from it.
TEST(CdTextDecoderTest, ReadsRealCdTextAsLibcdioReadsIt) {
  struct TestCase {
    const char* fixture;
    int block;
    std::uint8_t language;
    std::uint8_t characterCode;
    Strings titles;
    Strings performers;
  };
  // The expected strings keep the spelling of the data: "Memoir" in the album title but "Memior"
  // in track 10. The decoder copies text and corrects nothing, so do not make the two agree.
  const TestCase cases[] = {
      // From a real disc: every track's string runs across packs, some at
      // position 15, and the album has empty strings of some types.
      {"libcdio_krosis", 0, 0x09, 0x00,
       {{0, "A Memoir of Free Will"}, {1, "Gone But Not Forgotten"}, {2, "Insanity A Moniker Of Me"},
        {3, "To Persist or Adhere"}, {4, "An Elegy for a Man Alive"}, {5, "Psychoticlysm"},
        {6, "An Intramural Madness"}, {7, "Questions of a Holistic Divine"}, {8, "With Virtue I Am Free"},
        {9, "Battles Are Won Within"}, {10, "A Memior of Free Will"}},
       {{0, "Krosis"}, {1, "Krosis"}, {2, "Krosis"}, {3, "Krosis"}, {4, "Krosis"}, {5, "Krosis"},
        {6, "Krosis"}, {7, "Krosis"}, {8, "Krosis"}, {9, "Krosis"}, {10, "Krosis"}}},
      // Written by libburn: two blocks, every pack type from 0x80 to 0x8F.
      {"libcdio_libburnia", 0, 0x09, 0x01,
       {{0, "Night Cats II"}, {1, "Song of Joy"}, {2, "The Hunt"}, {3, "Mee Owwww"}},
       {{0, "United Cat Orchestra"}, {1, "Felix and The Purrs"}, {2, "Catwalk Beauties"}, {3, "Mia Kitten"}}},
      {"libcdio_libburnia", 1, 0x08, 0x00,
       {{0, "Nachtkratz II"}, {1, "Freudenlied"}, {2, "Die Jagd"}, {3, "Mie auu"}},
       {{0, "Vereinigtes Katzenorchester"}, {1, "Felix und Die Schnurrer"}, {2, "Laufsteg Miezen"},
        {3, "Mia Kätzchen"}}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fixture << " block " << c.block);
    const CdText text = DecodeCdText(Fixture(c.fixture));
    EXPECT_EQ(text.droppedPacks, 0);
    // Guards the index below; a block that was not decoded fails here instead of being read past
    // the end.
    ASSERT_GT(text.blocks.size(), static_cast<std::size_t>(c.block));
    const CdTextBlock& block = text.blocks[static_cast<std::size_t>(c.block)];
    EXPECT_EQ(block.number, c.block);
    EXPECT_EQ(block.language, c.language);
    EXPECT_EQ(block.characterCode, c.characterCode);
    EXPECT_FALSE(block.doubleByte);
    EXPECT_EQ(block.titles, c.titles);
    EXPECT_EQ(block.performers, c.performers);
  }
}

TEST(CdTextDecoderTest, TracksPastNinetyNineAreLeftOut) {
  const CdText text = DecodeCdText(Fixture("hundred_one"));
  ASSERT_EQ(text.blocks.size(), 1u);
  const CdTextBlock& block = text.blocks[0];
  EXPECT_EQ(block.lastTrack, 99);
  // Key 0 is the album, so tracks 1 to 99 make 100 entries.
  ASSERT_EQ(block.titles.size(), 100u) << "the album and tracks 1 to 99";
  EXPECT_EQ(block.titles.at(0), "Many");
  EXPECT_EQ(block.titles.at(1), "T1");
  EXPECT_EQ(block.titles.at(99), "T99");
  EXPECT_EQ(block.titles.count(100), 0u);
  // The packs headed by track 100 or 101 name no track a disc can have.
  EXPECT_GT(text.droppedPacks, 0);
}

TEST(CdTextDecoderTest, NoCdTextGivesNoBlocks) {
  struct TestCase {
    const char* name;
    Bytes data;
  };
  // The zeros also give a header length of 0, so no pack is claimed. The two packs made by hand
  // have a valid CRC, which leaves their type (0x20) or the extension bit (0x80 in the track byte)
  // as the reason to ignore them.
  const TestCase cases[] = {
      {"nothing", {}},
      {"a header without packs", Fixture("header_only")},
      {"zeros", Bytes(4 + 18 * 3, 0)},
      {"packs of types below 0x80", FileOf({Pack({0x20, 0, 0, 0, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})})},
      {"extension packs only", FileOf({Pack({0x80, 0x80, 0, 0, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})})},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CdText text = DecodeCdText(c.data);
    EXPECT_TRUE(text.blocks.empty());
    EXPECT_EQ(ChooseCdTextBlock(text, CdTextPreference::Japanese), nullptr);
  }
}

TEST(CdTextDecoderTest, BytesNoCharacterOfTheCodeBecomeReplacementCharacters) {
  const CdText text = DecodeCdText(FileOf({
      // A lead byte with a trail byte no MS-JIS character has, then "A".
      Pack({0x80, 0x00, 0x00, 0x80, 0x81, 0x20, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0}),
  }));
  ASSERT_EQ(text.blocks.size(), 1u);
  // EF BF BD is U+FFFD in UTF-8. Only the lead byte 0x81 is replaced; the 0x20 after it stays as a
  // space. That space also ends the `\xBD` escape, which would otherwise take in the A.
  EXPECT_EQ(text.blocks[0].titles.at(0), "\xEF\xBF\xBD A");
}

// Fills in only the number, language and character code, which is enough for the choice; the block
// has no titles.
CdTextBlock BlockOf(int number, std::uint8_t language, std::uint8_t characterCode = 0x00) {
  CdTextBlock block;
  block.number = number;
  block.language = language;
  block.characterCode = characterCode;
  return block;
}

// A block in a character code that is not decoded is passed over first, whatever its language.
// Among the rest, the Japanese preference takes Japanese, then English, then the first block; the
// English preference takes English, then the first.
TEST(CdTextChoiceTest, JapaneseThenEnglishThenTheFirst) {
  struct TestCase {
    const char* name;
    std::vector<CdTextBlock> blocks;
    CdTextPreference preference;
    int chosen; // block number, -1 for none
  };
  // In the second case English wins as block 1 although block 0 comes first. In the case with code
  // 0x82 the language matches, but the code rules the block out and English is taken.
  const TestCase cases[] = {
      {"ja: Japanese", {BlockOf(0, 0x09), BlockOf(1, 0x69, 0x80)}, CdTextPreference::Japanese, 1},
      {"ja: English without Japanese", {BlockOf(0, 0x08), BlockOf(1, 0x09)}, CdTextPreference::Japanese, 1},
      {"ja: the first", {BlockOf(0, 0x0F), BlockOf(1, 0x08)}, CdTextPreference::Japanese, 0},
      {"en: English", {BlockOf(0, 0x69, 0x80), BlockOf(1, 0x09)}, CdTextPreference::English, 1},
      {"en: the first without English", {BlockOf(0, 0x69, 0x80), BlockOf(1, 0x08)}, CdTextPreference::English, 0},
      {"a Korean block is not decoded", {BlockOf(0, 0x65, 0x81), BlockOf(1, 0x08)}, CdTextPreference::English, 1},
      {"ja: a Japanese block in a code not decoded", {BlockOf(0, 0x69, 0x82), BlockOf(1, 0x09)},
       CdTextPreference::Japanese, 1},
      {"nothing decoded", {BlockOf(0, 0x65, 0x81)}, CdTextPreference::Japanese, -1},
      {"no blocks", {}, CdTextPreference::English, -1},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CdText text;
    text.blocks = c.blocks;
    const CdTextBlock* block = ChooseCdTextBlock(text, c.preference);
    // Compares the block's own number, with -1 standing for a null result.
    EXPECT_EQ(block != nullptr ? block->number : -1, c.chosen);
  }
}

TEST(CdTextChoiceTest, JapaneseLocalesPreferJapanese) {
  struct TestCase {
    const char* locale;
    CdTextPreference expected;
  };
  // "ja" has to be the whole language part: it counts when the name ends there or goes on with "_"
  // or "@", while "jam" and the empty name fall back to English.
  static const TestCase cases[] = {
      {"ja_JP.UTF-8", CdTextPreference::Japanese}, {"ja_JP.SJIS", CdTextPreference::Japanese},
      {"ja_JP", CdTextPreference::Japanese},       {"ja", CdTextPreference::Japanese},
      {"C.UTF-8", CdTextPreference::English},      {"en_US.UTF-8", CdTextPreference::English},
      {"", CdTextPreference::English},             {"jam", CdTextPreference::English},
      {"C", CdTextPreference::English},            {"ja@cjknarrow", CdTextPreference::Japanese},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(brisko::cdtext::CdTextPreferenceFromLocaleName(c.locale), c.expected);
  }
}

TEST(CdTextFormatTest, ListsEveryBlockAndMarksTheChosenOne) {
  const CdText text = DecodeCdText(Fixture("two_blocks"));
  // Blocks come in the order of the disc, and this fixture has Japanese first. The preference only
  // moves the word "chosen". Tracks without a performer get no performer line.
  EXPECT_EQ(FormatCdText(text, CdTextPreference::Japanese),
            "Block 0: Japanese (0x69), MS-JIS (0x80), double-byte, chosen\n"
            "Album title: 港の灯り\n"
            "Album performer: ブリスコ合奏団\n"
            "Track 01 title: 朝の潮\n"
            "Track 02 title: 塩と綱\n"
            "Block 1: English (0x09), ISO-8859-1 (0x00)\n"
            "Album title: Harbour Lights\n"
            "Album performer: The Brisko Ensemble\n"
            "Track 01 title: Morning Tide\n"
            "Track 02 title: Salt and Rope\n");
  // Text without blocks gives an empty string, with no header line.
  EXPECT_EQ(FormatCdText(CdText{}, CdTextPreference::English), "");
}

TEST(CdTextFormatTest, StringsFromTheDiscGoThroughThePrintableRule) {
  CdText text;
  text.blocks.push_back(BlockOf(0, 0x09));
  text.blocks[0].titles = {{0, "Line\nbreak\x1b[31m"}, {2, "Two"}};
  // The block was built by hand, so its last track has to be set here too. Track 1 has no title
  // and gets no line.
  text.blocks[0].lastTrack = 2;
  // The line feed and the escape byte each become a space, so a title can neither start a line of
  // its own in the listing nor send a control sequence to a terminal. The "[31m" that followed the
  // escape stays as plain text.
  EXPECT_EQ(FormatCdText(text, CdTextPreference::English),
            "Block 0: English (0x09), ISO-8859-1 (0x00), chosen\n"
            "Album title: Line break [31m\n"
            "Track 02 title: Two\n");
  // Puts angle brackets around the string to show what the formatter hands over. The function
  // takes the place of the printable rule: it gets the raw title, line feed and escape included,
  // and its result is printed as it is. The labels do not pass through it.
  const auto upper = [](const std::string& s) { return "<" + s + ">"; };
  EXPECT_EQ(FormatCdText(text, CdTextPreference::English, upper),
            "Block 0: English (0x09), ISO-8859-1 (0x00), chosen\n"
            "Album title: <Line\nbreak\x1b[31m>\n"
            "Track 02 title: <Two>\n");
}

} // namespace
