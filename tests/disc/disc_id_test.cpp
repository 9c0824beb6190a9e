//===- tests/disc/disc_id_test.cpp ----------------------------------------===//
#ifndef _WIN32
#include <discid/discid.h>
#endif
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "cddb/cddb_client.h"
#include "platform/mci/drive_map.h"
#include "tests/platform/toc_file_dir.h"

namespace {

using brisko::platform::DriveKind;
using brisko::platform::DriveMap;
using brisko::platform::ScopedDriveMap;
using brisko::test::TocFileDir;

#ifndef _WIN32 // for the libdiscid comparison
CMsfPosition FromFrames(int frames) { return CMsfPosition{frames / 4500, frames / 75 % 60, frames % 75}; }
#endif

// A Toc whose tracks start at the given whole seconds, lead-out at `leadOut` seconds.
Toc TocOfSeconds(const std::vector<int>& starts, int leadOut) {
  Toc toc;
  for (int s : starts) toc.push_back(CMsfPosition{s / 60, s % 60, 0});
  toc.push_back(CMsfPosition{leadOut / 60, leadOut % 60, 0});
  return toc;
}

TEST(ComputeDiscId, KnownDiscs) {
  struct TestCase {
    const char* name;
    Toc toc;
    DWORD expected;
  };
  // 99 tracks ten minutes apart from 00:59: digit sums 2466, 171 modulo 255.
  std::vector<int> ninetyNine(99, 0);
  for (int i = 0; i < 99; ++i) ninetyNine[static_cast<std::size_t>(i)] = 59 + i * 600;
  const TestCase cases[] = {
      {"three tracks", {CMsfPosition{0, 2, 0}, CMsfPosition{4, 15, 32}, CMsfPosition{9, 3, 70}, CMsfPosition{13, 47, 11}}, 0x1A033903},
      {"one track", {CMsfPosition{0, 2, 0}, CMsfPosition{5, 10, 30}}, 0x02013401},
      {"frames ignored", {CMsfPosition{0, 2, 74}, CMsfPosition{4, 15, 0}, CMsfPosition{9, 3, 0}, CMsfPosition{13, 47, 74}}, 0x1A033903},
      {"start under one second adds nothing", {CMsfPosition{0, 0, 40}, CMsfPosition{0, 5, 0}, CMsfPosition{1, 0, 0}}, 0x05003C02},
      // The first eleven starts have digit sums totalling 241; 2039 adds 14: 255 wraps to 0.
      {"digit sums of 255 wrap to 0",
       TocOfSeconds({2, 299, 499, 699, 899, 999, 1199, 1399, 1599, 1799, 1999, 2039}, 2239), 0x0008BD0C},
      // The same first eleven (241) + 2199, 2399 and 2409 (21, 23, 15) = 300: 45 (0x2D).
      {"digit sums of 300 give 45",
       TocOfSeconds({2, 299, 499, 699, 899, 999, 1199, 1399, 1599, 1799, 1999, 2199, 2399, 2409}, 2609),
       0x2D0A2F0E},
      {"lead-out only", {CMsfPosition{13, 47, 11}}, 0},
      {"ninety-nine tracks", TocOfSeconds(ninetyNine, 59500), 0xABE83163},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    char text[9];
    const DWORD id = CCddbClient::ComputeDiscId(c.toc);
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(id));
    EXPECT_EQ(id, c.expected) << text;
  }
  char shown[9];
  std::snprintf(shown, sizeof shown, "%08x", static_cast<unsigned>(CCddbClient::ComputeDiscId(cases[0].toc)));
  EXPECT_STREQ(shown, "1a033903");
}

TEST(ComputeDiscId, EmptyTocIsZero) {
  // No lead-out to read: the ID is 0, and (under the sanitizer) nothing is read.
  EXPECT_EQ(CCddbClient::ComputeDiscId(Toc{}), 0u);
}

#ifndef _WIN32
// Linux only: libdiscid, the oracle, is not built for Windows.
TEST(ComputeDiscId, AgreesWithLibdiscidOnRandomDiscs) {
  // libdiscid's freedb ID is an independent implementation of the same sum.
  std::mt19937 random{20261215};
  DiscId* oracle = discid_new();
  ASSERT_NE(oracle, nullptr);
  constexpr int kDiscs = 5000;
  int compared = 0;
  for (int disc = 0; disc < kDiscs; ++disc) {
    const int tracks = std::uniform_int_distribution<int>{1, 99}(random);
    int offsets[100] = {};
    Toc toc;
    int position = std::uniform_int_distribution<int>{150, 2000}(random);
    for (int track = 1; track <= tracks; ++track) {
      offsets[track] = position;
      toc.push_back(FromFrames(position));
      // Tracks of 4 to 450 seconds, any frame count; the disc stays under 80 minutes.
      position += std::uniform_int_distribution<int>{300, 33750}(random) * 99 / tracks / 10 + 75;
    }
    offsets[0] = position;
    toc.push_back(FromFrames(position));
    ASSERT_NE(discid_put(oracle, 1, tracks, offsets), 0) << discid_get_error_msg(oracle);
    DWORD expected = 0;
    ASSERT_EQ(std::sscanf(discid_get_freedb_id(oracle), "%x", &expected), 1);
    ASSERT_EQ(CCddbClient::ComputeDiscId(toc), expected) << "disc " << disc << " of " << tracks << " tracks";
    ++compared;
  }
  discid_free(oracle);
  EXPECT_EQ(compared, kDiscs);
}
#endif

TEST(GetDiscId, ReadsTheDiscAndKeepsTheOldIdOnFailure) {
  TocFileDir dir;
  DriveMap map;
  map.drives = {{'D', dir.Write("disc.toc", "1 3 62036 150 19157 40795\n"), DriveKind::ByPath},
                {'E', dir.Path("empty-drive.toc"), DriveKind::ByPath}};
  ScopedDriveMap drives{map};
  CCddbClient client;

  DWORD id = 0xDEADBEEF;
  ASSERT_EQ(client.GetDiscId(id, "D:"), TRUE);
  EXPECT_EQ(id, 0x1A033903u);
  EXPECT_EQ(client.m_lastError, 0);

  ASSERT_EQ(client.GetDiscId(id, "E:"), FALSE);
  EXPECT_EQ(id, 0x1A033903u) << "a failed read must leave the stored ID alone";
  EXPECT_EQ(client.m_lastError, static_cast<std::int32_t>(MCIERR_DEVICE_NOT_READY));

  EXPECT_EQ(client.GetDiscId(id, "F:"), FALSE);
  EXPECT_EQ(client.m_lastError, static_cast<std::int32_t>(MCIERR_NO_SUCH_DRIVE));
  EXPECT_EQ(id, 0x1A033903u);
}

} // namespace
