//===- tests/platform/disc_notice_win32_test.cpp - WM_DEVICECHANGE for a disc ===//
//
// The notices Windows broadcasts to top-level windows, built as the system
// builds them: only a disc arriving in or leaving a drive the unit mask
// names is news for that drive; a volume without DBTF_MEDIA (a stick
// plugged in), another event or another kind of device is not.
//
//===----------------------------------------------------------------------===//
#ifdef _WIN32

#include "platform/mci/disc_notice.h"

#include <windows.h>

#include <dbt.h>

#include <gtest/gtest.h>

namespace {

using brisko::platform::IsDiscNoticeFor;

constexpr DWORD Unit(char letter) { return 1u << (letter - 'A'); }

TEST(DiscNotice, OnlyADiscArrivingInOrLeavingTheNamedDriveIsNews) {
  struct TestCase {
    const char* name;
    WPARAM event;
    WORD flags;
    DWORD units;
    char letter;
    bool news;
  };
  const TestCase cases[] = {
      {"a disc put in", DBT_DEVICEARRIVAL, DBTF_MEDIA, Unit('D'), 'D', true},
      {"a disc taken out", DBT_DEVICEREMOVECOMPLETE, DBTF_MEDIA, Unit('D'), 'D', true},
      {"the letter in lower case", DBT_DEVICEARRIVAL, DBTF_MEDIA, Unit('D'), 'd', true},
      {"one of several drives", DBT_DEVICEARRIVAL, DBTF_MEDIA, Unit('D') | Unit('F'), 'F', true},
      {"the last letter", DBT_DEVICEARRIVAL, DBTF_MEDIA, Unit('Z'), 'Z', true},
      {"another drive", DBT_DEVICEARRIVAL, DBTF_MEDIA, Unit('E'), 'D', false},
      {"the drives either side", DBT_DEVICEARRIVAL, DBTF_MEDIA, Unit('C') | Unit('E'), 'D', false},
      {"a new volume, not media", DBT_DEVICEARRIVAL, 0, Unit('D'), 'D', false},
      {"a network volume", DBT_DEVICEARRIVAL, DBTF_NET, Unit('D'), 'D', false},
      {"a removal asked, not done", DBT_DEVICEQUERYREMOVE, DBTF_MEDIA, Unit('D'), 'D', false},
      {"a removal pending", DBT_DEVICEREMOVEPENDING, DBTF_MEDIA, Unit('D'), 'D', false},
      {"no letter", DBT_DEVICEARRIVAL, DBTF_MEDIA, 0xFFFFFFFFu, '1', false},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    volume.dbcv_unitmask = c.units;
    volume.dbcv_flags = c.flags;
    EXPECT_EQ(IsDiscNoticeFor(c.letter, c.event, reinterpret_cast<LPARAM>(&volume)), c.news);
  }
}

TEST(DiscNotice, ANoticeOfAnotherKindOfDeviceOrWithoutDataIsNoDisc) {
  // A port's notice is shorter than a volume's: its header is read, never more.
  DEV_BROADCAST_HDR port{};
  port.dbch_size = sizeof port;
  port.dbch_devicetype = DBT_DEVTYP_PORT;
  EXPECT_FALSE(IsDiscNoticeFor('D', DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&port)));
  // A header that says volume but is too short to hold one.
  DEV_BROADCAST_HDR shortVolume{};
  shortVolume.dbch_size = sizeof shortVolume;
  shortVolume.dbch_devicetype = DBT_DEVTYP_VOLUME;
  EXPECT_FALSE(IsDiscNoticeFor('D', DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&shortVolume)));
  // DBT_DEVNODES_CHANGED and the like come without data.
  EXPECT_FALSE(IsDiscNoticeFor('D', DBT_DEVICEARRIVAL, 0));
  EXPECT_FALSE(IsDiscNoticeFor('D', DBT_DEVNODES_CHANGED, 0));
}

} // namespace

#endif // _WIN32
