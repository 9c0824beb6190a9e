//===- tests/cache/cache_source_test.cpp ----------------------------------===//
//
// The cache as a lookup source, on a virtual drive: it reads the disc's
// table of contents, supplies the kept entry with no network, and supplies
// nothing when skipped for "ask again" (while what that lookup finds is
// still stored), when disabled, or without a disc.
//
//===----------------------------------------------------------------------===//
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cache/cache_source.h"
#include "platform/mci/drive_map.h"
#include "tests/cache/cache_test_support.h"
#include "tests/support/test_directory.h"

namespace {

namespace fs = std::filesystem;
using brisko::platform::ParseDriveMap;
using brisko::platform::ScopedDriveMap;
using brisko::test::SampleEntry;
using brisko::test::ScopedCodePage;
using brisko::test::ShownFields;
using brisko::test::WriteAll;

class CacheSourceTest : public testing::Test {
protected:
  void SetUp() override {
    // The sample disc, 1a033903, in D:; E: is a drive without a disc.
    WriteAll((m_dir / "sample.toc").string(), "1 3 62036 150 19157 40795\n");
    m_settings.folder = (m_dir / "cache").string();
    m_settings.cddbFolder = (m_dir / "cddb").string();
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Stores the sample entry for the disc in D: as a lookup would after a
  // network source supplied it.
  void StoreSample(const std::string& title, const std::string& category) {
    const CLookupDisc disc = LookupDiscIn("D:");
    ASSERT_TRUE(disc.disc);
    const CDiscKey key = DiscKeyOf(*disc.disc);
    EXPECT_EQ(key, (CDiscKey{0x1a033903, {150, 19157, 40795}}));
    CDiscEntry entry = SampleEntry();
    entry.m_title = title;
    std::vector<std::string> warnings;
    EXPECT_TRUE(CEntryCache{m_settings}.Store(category, key, entry, warnings));
  }

  ScopedCodePage m_codePage{CP_UTF8};
  fs::path m_dir = brisko::test::FreshTestDirectory("brisko_cache_source");
  ScopedDriveMap m_drives{ParseDriveMap("D=" + (m_dir / "sample.toc").string() + ";E=" +
                                        (m_dir / "missing.toc").string())};
  CacheSettings m_settings;
};

TEST_F(CacheSourceTest, SuppliesTheKeptEntryOfTheDiscInTheDrive) {
  CCacheSource source{CEntryCache{m_settings}, false};
  EXPECT_EQ(source.Name(), "cache");
  CDiscEntry entry;
  SourceOutcome outcome = source.LookUp(LookupDiscIn("D:"), entry);
  EXPECT_EQ(outcome.result, SourceResult::NoEntry);
  EXPECT_EQ(outcome.detail, "");

  StoreSample("Harbour Lights", "folk");
  outcome = source.LookUp(LookupDiscIn("D:"), entry);
  EXPECT_EQ(outcome.result, SourceResult::Found);
  EXPECT_EQ(ShownFields(entry), ShownFields(SampleEntry()));
  EXPECT_EQ(source.Category(), "folk");
  EXPECT_EQ(source.Warnings(), std::vector<std::string>{});
}

TEST_F(CacheSourceTest, SuppliesNothingWhenSkippedDisabledOrWithoutADisc) {
  StoreSample("Harbour Lights", "folk");
  struct TestCase {
    const char* name;
    bool enabled;
    bool skipRead;
    const char* drive;
    SourceResult result;
    const char* detail;
  };
  const TestCase cases[] = {
      {"skipped to ask again", true, true, "D:", SourceResult::NoEntry, "skipped"},
      {"disabled", false, false, "D:", SourceResult::NoEntry, "disabled"},
      {"no drive selected", true, false, nullptr, SourceResult::NoDisc, ""},
      {"no disc in the drive", true, false, "E:", SourceResult::NoDisc, ""},
      {"no such drive", true, false, "F:", SourceResult::NoDisc, ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CacheSettings settings = m_settings;
    settings.enabled = c.enabled;
    CCacheSource source{CEntryCache{settings}, c.skipRead};
    CDiscEntry entry;
    const SourceOutcome outcome = source.LookUp(LookupDiscIn(c.drive), entry);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.detail, c.detail);
    EXPECT_EQ(entry.m_title, "");
    EXPECT_EQ(source.Category(), "");
  }
}

// Asking again skips the cache on reading; the answer then found replaces
// what was kept, and the next ordinary lookup shows it.
TEST_F(CacheSourceTest, AskingAgainReplacesWhatIsKept) {
  StoreSample("Old Answer", "misc");
  CCacheSource refresh{CEntryCache{m_settings}, true};
  CDiscEntry entry;
  EXPECT_EQ(refresh.LookUp(LookupDiscIn("D:"), entry).result, SourceResult::NoEntry);
  StoreSample("New Answer", "folk");

  CCacheSource source{CEntryCache{m_settings}, false};
  EXPECT_EQ(source.LookUp(LookupDiscIn("D:"), entry).result, SourceResult::Found);
  EXPECT_EQ(entry.m_title, "New Answer");
  EXPECT_EQ(source.Category(), "folk");
}

TEST_F(CacheSourceTest, ReportsTheFilesItPassedOver) {
  fs::create_directories(m_dir / "cache" / "rock");
  WriteAll((m_dir / "cache" / "rock" / "1a033903").string(), "# xmcd\n#\n# Track frame");
  CCacheSource source{CEntryCache{m_settings}, false};
  CDiscEntry entry;
  EXPECT_EQ(source.LookUp(LookupDiscIn("D:"), entry).result, SourceResult::NoEntry);
  EXPECT_EQ(source.Warnings(),
            std::vector<std::string>{(m_dir / "cache" / "rock" / "1a033903").string() +
                                     ": cut short (its last line has no line end); "
                                     "passed over"});
  EXPECT_EQ(entry.m_title, "");
}

} // namespace
