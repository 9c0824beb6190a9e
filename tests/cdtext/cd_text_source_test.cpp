//===- tests/cdtext/cd_text_source_test.cpp -------------------------------===//
//
// The CD-Text source on virtual drives (a TOC file and the `.cdt` file
// beside it) and on a real drive behind the fake packet interface.
//
//===----------------------------------------------------------------------===//
#include "cdtext/cd_text_source.h"

#include <gtest/gtest.h>
#ifndef _WIN32 // the fake Linux drive
#include <linux/cdrom.h>
#endif

#include <fstream>
#include <iterator>
#include <string>

#include "cdtext/cd_text_reader.h"
#include "platform/mci/drive_map.h"
#include "platform/mci/mci_for_test.h"
#ifndef _WIN32 // the fake Linux drive
#include "tests/platform/fake_cdrom_drive.h"
#endif
#include "tests/platform/toc_file_dir.h"

namespace {

using brisko::cdtext::CdTextPreference;
using brisko::platform::DriveKind;
using brisko::platform::DriveMap;
#ifndef _WIN32 // the fake Linux drive
using brisko::platform::ScopedCdromSystem;
#endif
using brisko::platform::ScopedDriveMap;
#ifndef _WIN32 // the fake Linux drive
using brisko::test::FakeCdromDrive;
#endif
using brisko::test::TocFileDir;

// Binary mode keeps the pack bytes free of newline translation. A file that cannot be opened marks
// the test as failed without stopping it, and the result is then an empty string.
std::string FileText(const std::string& path) {
  std::ifstream file{path, std::ios::binary};
  EXPECT_TRUE(file) << path;
  return std::string{std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
}

std::string Fixture(const std::string& name) {
  return FileText(std::string{BRISKO_CDTEXT_FIXTURES} + "/" + name + ".cdt");
}

// In order: the first track, the last track, the lead-out frame, then the start frame of each
// track. The length, offsets and disc id expected below all follow from these numbers.
const std::string kSampleToc = "1 3 62036 150 19157 40795\n";

// Gives each test a directory of its own as drive D: and fails the test if a lookup leaves a
// device or handle open.
class CdTextSourceTest : public testing::Test {
protected:
  // This runs before m_map and m_dir are destroyed, so the counts show what the lookups closed by
  // themselves.
  void TearDown() override {
    EXPECT_EQ(brisko::platform::OpenMciDeviceCount(), 0u);
    EXPECT_EQ(brisko::platform::OpenCdromHandleCount(), 0u);
  }

  // Puts a disc of `toc` with the CD-Text `cdt` (none when empty) into D:.
  void Insert(const std::string& toc, const std::string& cdt) {
    // Both files share the stem `album`, because the CD-Text of a virtual drive is the `.cdt` file
    // beside its TOC. An empty `cdt` writes no file at all, which is not the same as an empty
    // file.
    m_dir.Write("album.toc", toc);
    if (!cdt.empty()) m_dir.Write("album.cdt", cdt);
  }

  TocFileDir m_dir;
  // Must stay below m_dir, whose path its initializer uses. The TOC file need not exist yet: the
  // map only names it, and Insert writes it before the first lookup.
  ScopedDriveMap m_map{DriveMap{{{'D', m_dir.Path("album.toc"), DriveKind::TocFile}}, {}}};
};

TEST_F(CdTextSourceTest, IsNamedCdText) { EXPECT_EQ(CCdTextSource{CdTextPreference::English}.Name(), "CD-Text"); }

TEST_F(CdTextSourceTest, TheEntryHoldsTheChosenBlockAndTheToc) {
  Insert(kSampleToc, Fixture("two_blocks"));
  struct TestCase {
    CdTextPreference preference;
    const char* title;
    const char* artist;
    std::vector<std::string> tracks;
  };
  const TestCase cases[] = {
      {CdTextPreference::English, "Harbour Lights", "The Brisko Ensemble", {"Morning Tide", "Salt and Rope", ""}},
      {CdTextPreference::Japanese, "港の灯り", "ブリスコ合奏団", {"朝の潮", "塩と綱", ""}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.title);
    CCdTextSource source{c.preference};
    CDiscEntry entry;
    // Planted so that the check at the end of the loop shows LookUp clearing what an earlier
    // lookup left in the entry.
    entry.m_extendedData = {"left from before"};
    const SourceOutcome outcome = source.LookUp(LookupDiscIn("D:"), entry);
    ASSERT_EQ(outcome.result, SourceResult::Found);
    EXPECT_EQ(entry.m_title, c.title);
    EXPECT_EQ(entry.m_artist, c.artist);
    // The TOC has three tracks, the CD-Text two: the third stays empty.
    EXPECT_EQ(entry.m_trackTitles, c.tracks);
    // There are 75 frames to a second, so the lead-out at 62036 gives 827 whole seconds.
    EXPECT_EQ(entry.m_discLength, 62036 / 75);
    EXPECT_EQ(entry.m_frameOffsets, (std::vector<std::int32_t>{150, 19157, 40795}));
    // The starts fall at seconds 2, 255 and 543, whose digits add up to 2 + 12 + 12 = 26, or 0x1a.
    // From second 2 to the lead-out at 827 are 825 seconds, or 0x0339, and the last byte is the
    // track count, 3.
    EXPECT_EQ(entry.m_discId, 0x1a033903u);
    EXPECT_TRUE(entry.m_extendedData.empty());
  }
}

TEST_F(CdTextSourceTest, JapaneseTitlesThatRunAcrossPacksAreReadWhole) {
  // Written as libburn writes a Japanese block: the size information
  // without the double-byte flag, positions counted in two-byte characters.
  Insert(kSampleToc, Fixture("japanese_across_packs"));
  struct TestCase {
    CdTextPreference preference;
    const char* title;
    const char* artist;
    std::vector<std::string> tracks;
  };
  const TestCase cases[] = {
      {CdTextPreference::Japanese, "潮見表の歌", "岸壁楽団",
       {"干潮の朝に港で", "潮止まりの静かな午後、表参道の十字路から聞こえるソナタ", "大潮の夜"}},
      {CdTextPreference::English, "Tide Tables", "The Quay Players", {"Low Water", "Slack Tide", "Spring Flood"}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.title);
    CDiscEntry entry;
    ASSERT_EQ(CCdTextSource{c.preference}.LookUp(LookupDiscIn("D:"), entry).result, SourceResult::Found);
    EXPECT_EQ(entry.m_title, c.title);
    EXPECT_EQ(entry.m_artist, c.artist);
    EXPECT_EQ(entry.m_trackTitles, c.tracks);
  }
}

TEST_F(CdTextSourceTest, TracksPastTheTocAreNotTheDiscs) {
  // The TOC has two tracks while the fixture names three, so the title of track 3, "Lantern Walk",
  // must not reach the entry.
  Insert("1 2 40000 150 20000\n", Fixture("ascii"));
  CDiscEntry entry;
  ASSERT_EQ(CCdTextSource{CdTextPreference::English}.LookUp(LookupDiscIn("D:"), entry).result, SourceResult::Found);
  EXPECT_EQ(entry.m_trackTitles, (std::vector<std::string>{"Morning Tide", "Salt and Rope"}));
}

TEST_F(CdTextSourceTest, NoDiscAndNoCdTextAreToldApart) {
  struct TestCase {
    const char* name;
    const char* toc;
    std::string cdt;
    const char* drive;
    SourceResult expected;
  };
  // NoDisc means that no usable TOC was read, even if a good `.cdt` file lies beside it; NoEntry
  // means that the TOC was read but no CD-Text came with it. The unreadable TOC promises tracks 1
  // to 3 but gives one start, 150, which lies past its lead-out at 100.
  const TestCase cases[] = {
      {"no drive selected", kSampleToc.c_str(), Fixture("ascii"), nullptr, SourceResult::NoDisc},
      {"a drive not in the map", kSampleToc.c_str(), Fixture("ascii"), "E:", SourceResult::NoDisc},
      {"no disc", nullptr, Fixture("ascii"), "D:", SourceResult::NoDisc},
      {"an unreadable disc", "1 3 100 150\n", Fixture("ascii"), "D:", SourceResult::NoDisc},
      {"no .cdt file", kSampleToc.c_str(), "", "D:", SourceResult::NoEntry},
      {"a header without packs", kSampleToc.c_str(), Fixture("header_only"), "D:", SourceResult::NoEntry},
      {"not CD-Text at all", kSampleToc.c_str(), "# not CD-Text\n", "D:", SourceResult::NoEntry},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory for each case, so that a file written for one case cannot turn up in the
    // next.
    TocFileDir dir;
    if (c.toc != nullptr) dir.Write("album.toc", c.toc);
    if (!c.cdt.empty()) dir.Write("album.cdt", c.cdt);
    ScopedDriveMap map{DriveMap{{{'D', dir.Path("album.toc"), DriveKind::TocFile}}, {}}};
    CDiscEntry entry;
    EXPECT_EQ(CCdTextSource{CdTextPreference::English}.LookUp(LookupDiscIn(c.drive), entry).result, c.expected);
  }
}

#ifndef _WIN32
// Linux only: the Linux backend over a fake drive.
TEST(CdTextSourceOnARealDriveTest, ReadsThePacketAnswerAndTakesARefusalAsNoCdText) {
  FakeCdromDrive drive;
  drive.tracks = {{150}, {19157}, {40795}};
  drive.leadOut = 62036;
  const std::string sample = Fixture("ascii");
  drive.cdText.assign(sample.begin(), sample.end());
  ScopedCdromSystem seam{drive};
  ScopedDriveMap map{DriveMap{{{'D', "/dev/sr0", DriveKind::CdromDevice}}, {}}};

  CDiscEntry entry;
  // The disc has only an English block, so the Japanese preference falls back to it.
  ASSERT_EQ(CCdTextSource{CdTextPreference::Japanese}.LookUp(LookupDiscIn("D:"), entry).result, SourceResult::Found);
  EXPECT_EQ(entry.m_title, "Harbour Lights");
  EXPECT_EQ(entry.m_trackTitles, (std::vector<std::string>{"Morning Tide", "Salt and Rope", "Lantern Walk"}));

  // ILLEGAL REQUEST, INVALID FIELD IN CDB: the drive reads no CD-Text here.
  drive.refusals = -1;
  // Fixed-format sense data: byte 2 holds the sense key (5, ILLEGAL REQUEST) and byte 12 the
  // additional code (0x24). The refusal set above stays in force for the reads that follow; only
  // the sense data changes.
  drive.sense = {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0};
  EXPECT_EQ(CCdTextSource{CdTextPreference::English}.LookUp(LookupDiscIn("D:"), entry).result, SourceResult::NoEntry);
  std::vector<std::uint8_t> data;
  // The reader still reports the refusal as such; it is the source that turns it into NoEntry.
  EXPECT_EQ(brisko::cdtext::ReadCdTextFromDrive("D:", data).status, brisko::cdtext::CdTextRead::Refused);

  // The tray opened between the TOC and the CD-Text.
  drive.sense = {0x70, 0, 0x02, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x3A, 0};
  // Sense key 2 with code 0x3A is NOT READY, MEDIUM NOT PRESENT, so this refusal has to end as
  // NoDisc although the TOC was read.
  EXPECT_EQ(CCdTextSource{CdTextPreference::English}.LookUp(LookupDiscIn("D:"), entry).result, SourceResult::NoDisc);

  // No disc at all: the TOC read says so first.
  drive.driveStatus = CDS_NO_DISC;
  EXPECT_EQ(CCdTextSource{CdTextPreference::English}.LookUp(LookupDiscIn("D:"), entry).result, SourceResult::NoDisc);
  // Covers the successful lookup and the failed ones alike: each must have closed its descriptor.
  EXPECT_EQ(drive.OpenDescriptors(), 0);
}
#endif

TEST(CdTextSampleTest, TheSampleDiscCarriesAnEnglishAndAJapaneseBlock) {
  const std::string sample = FileText(std::string{BRISKO_SAMPLE_DISCS} + "/sample.cdt");
  const auto text = brisko::cdtext::DecodeCdText(reinterpret_cast<const std::uint8_t*>(sample.data()), sample.size());
  // An ASSERT, because the lines below index both blocks.
  ASSERT_EQ(text.blocks.size(), 2u);
  EXPECT_EQ(text.droppedPacks, 0);
  EXPECT_EQ(text.blocks[0].titles.at(0), "Harbour Lights");
  EXPECT_EQ(text.blocks[1].titles.at(0), "港の灯り");
}

} // namespace
