//===- tests/disc/list_cd_drives_test.cpp ---------------------------------===//
#include <gtest/gtest.h>

#include "cddb/cddb_client.h"
#include "platform/mci/drive_map.h"

namespace {

using brisko::platform::ParseDriveMap;
using brisko::platform::ScopedDriveMap;

// Checks that ListCdDrives turns the drive map into names such as "D:", sorted by letter, and
// leaves out entries that name no usable drive.
TEST(ListCdDrives, ListsTheCdromDrivesInLetterOrder) {
  struct TestCase {
    const char* drives;
    std::vector<std::string> expected;
  };
  const TestCase cases[] = {
      {"F=/tmp/f.toc;D=/dev/sr0", {"D:", "F:"}},
      {"", {}},
      {"Z=z.toc;A=a.toc;M=m.toc", {"A:", "M:", "Z:"}},
      {"E=;bad;G=g.toc", {"G:"}},
  };
  CCddbClient client;
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.drives);
    ScopedDriveMap drives{ParseDriveMap(c.drives)};
    // Old content goes in first, so a function that only appended would fail, even for the empty
    // map.
    std::vector<std::string> list = {"X:", "stale"};
    client.ListCdDrives(list);
    EXPECT_EQ(list, c.expected);
  }
}

} // namespace
