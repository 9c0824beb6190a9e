//===- tests/platform/disc_watch_test.cpp - Noticing a disc put in or taken out ===//
//
// The watch of a real drive, against a fake drive behind the kernel seam:
// the first look, taken on the watch's thread, is reported once; then a
// disc put in, taken out or swapped between two looks (the kernel's
// media-changed flag) is reported; nothing is reported while nothing
// changes; every look opens the drive read-only and non-blocking, asks
// only the drive status and the media-changed flag (never the tray or the
// door), and closes it again. Neither making a watch nor stopping it waits
// for a look held in open(), as a drive spinning up holds it. Virtual drives are watched in the dialog's
// tests, with a TOC file written, changed and removed.
//
//===----------------------------------------------------------------------===//
#include "platform/mci/disc_watch.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "platform/mci/cdrom_system_linux_p.h"
#include "platform/mci/drive_map.h"
#include "tests/support/wait_until.h"

namespace {

using brisko::platform::DiscWatch;
using brisko::platform::DriveKind;
using brisko::platform::DriveMap;
using brisko::platform::ScopedCdromSystem;
using brisko::platform::ScopedDriveMap;

// A drive the watch's thread and the test's share: its status, its
// media-changed flag, and what the watch did to it.
class WatchedDrive final : public brisko::platform::CdromSystem {
public:
  void SetStatus(int status) {
    std::lock_guard lock{m_mutex};
    m_status = status;
  }
  // A disc swapped for another between two looks: the status stays.
  void SwapDisc() {
    std::lock_guard lock{m_mutex};
    m_mediaChanged = true;
  }
  int Looks() {
    std::lock_guard lock{m_mutex};
    return m_looks;
  }
  int OpenNow() {
    std::lock_guard lock{m_mutex};
    return static_cast<int>(m_open.size());
  }
  std::set<unsigned long> Requests() {
    std::lock_guard lock{m_mutex};
    return m_requests;
  }
  std::set<int> OpenFlags() {
    std::lock_guard lock{m_mutex};
    return m_flags;
  }
  int MostOpenAtOnce() {
    std::lock_guard lock{m_mutex};
    return m_mostOpen;
  }

  // Looks wait in Open while held, as a drive spinning up keeps open() waiting.
  void HoldLooks(bool hold) {
    {
      std::lock_guard lock{m_mutex};
      m_held = hold;
    }
    m_released.notify_all();
  }
  bool LookWaiting() {
    std::lock_guard lock{m_mutex};
    return m_waiting;
  }

  int Open(const char*, int flags) override {
    std::unique_lock lock{m_mutex};
    m_waiting = m_held;
    m_released.wait(lock, [this] { return !m_held; });
    m_waiting = false;
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    m_open.insert(fd);
    m_flags.insert(flags & ~O_CLOEXEC);
    m_mostOpen = std::max(m_mostOpen, static_cast<int>(m_open.size()));
    ++m_looks;
    return fd;
  }
  int Ioctl(int fd, unsigned long request, std::uintptr_t) override {
    std::lock_guard lock{m_mutex};
    if (m_open.count(fd) == 0) return Fail(EBADF);
    m_requests.insert(request);
    if (request == CDROM_DRIVE_STATUS) return m_status;
    if (request == CDROM_MEDIA_CHANGED) return std::exchange(m_mediaChanged, false) ? 1 : 0;
    return Fail(ENOTTY);
  }
  int Close(int fd) override {
    std::lock_guard lock{m_mutex};
    m_open.erase(fd);
    return ::close(fd);
  }

private:
  static int Fail(int error) {
    errno = error;
    return -1;
  }

  std::mutex m_mutex;
  std::condition_variable m_released;
  bool m_held = false;
  bool m_waiting = false;
  int m_status = CDS_NO_DISC;
  bool m_mediaChanged = false;
  int m_looks = 0;
  int m_mostOpen = 0;
  std::set<int> m_open;
  std::set<int> m_flags;
  std::set<unsigned long> m_requests;
};

using brisko::test::WaitUntil;

class DiscWatchTest : public testing::Test {
protected:
  void SetUp() override { brisko::platform::SetDiscWatchIntervalForTest(1); }
  void TearDown() override { brisko::platform::SetDiscWatchIntervalForTest(0); }

  WatchedDrive m_drive;
  ScopedCdromSystem m_system{m_drive};
  ScopedDriveMap m_map{DriveMap{{{'D', "/dev/sr0", DriveKind::CdromDevice}}, {}}};
};

TEST_F(DiscWatchTest, ReportsEachDiscPutInTakenOutOrSwapped) {
  std::atomic<int> reports{0};
  {
    DiscWatch watch("D:", [&] { ++reports; });
    // The first look's report.
    WaitUntil([&] { return reports.load() >= 1; });
    struct Step {
      const char* name;
      std::function<void()> act;
    };
    const Step steps[] = {
        {"a disc is put in", [&] { m_drive.SetStatus(CDS_DISC_OK); }},
        {"it is swapped for another", [&] { m_drive.SwapDisc(); }},
        {"the tray is opened", [&] { m_drive.SetStatus(CDS_TRAY_OPEN); }},
        {"it is closed empty", [&] { m_drive.SetStatus(CDS_NO_DISC); }},
    };
    int expected = 1;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.act();
      ++expected;
      WaitUntil([&] { return reports.load() >= expected; });
      EXPECT_EQ(reports.load(), expected);
    }
    // Some looks more with nothing changed report nothing.
    const int looks = m_drive.Looks();
    WaitUntil([&] { return m_drive.Looks() >= looks + 5; });
    EXPECT_EQ(reports.load(), expected);
  }
  EXPECT_EQ(m_drive.OpenNow(), 0);
  EXPECT_EQ(m_drive.MostOpenAtOnce(), 1) << "each look closes the drive again";
  EXPECT_EQ(m_drive.OpenFlags(), (std::set<int>{O_RDONLY | O_NONBLOCK}));
  EXPECT_EQ(m_drive.Requests(), (std::set<unsigned long>{CDROM_DRIVE_STATUS, CDROM_MEDIA_CHANGED}))
      << "no tray, no door";
}

TEST_F(DiscWatchTest, TheFirstLookIsTheWatchThreadsAndIsReportedOnceWithTheMediaChangedFlagTaken) {
  // A disc swapped before the first look is the disc the watch's maker
  // reads at its first report: that look takes the drive's flag for it, and
  // only a swap after it is reported again. The first look is held in
  // open(), as a drive spinning up holds it: the constructor returns
  // meanwhile, and nothing is reported before the look has ended.
  m_drive.SetStatus(CDS_DISC_OK);
  m_drive.SwapDisc();
  m_drive.HoldLooks(true);
  std::atomic<int> reports{0};
  {
    DiscWatch watch("D:", [&] { ++reports; });
    WaitUntil([&] { return m_drive.LookWaiting(); });
    EXPECT_EQ(m_drive.Looks(), 0);
    EXPECT_EQ(reports.load(), 0) << "no report before the first look has ended";
    m_drive.HoldLooks(false);
    WaitUntil([&] { return reports.load() >= 1; });
    const int looks = m_drive.Looks();
    WaitUntil([&] { return m_drive.Looks() >= looks + 5; });
    EXPECT_EQ(reports.load(), 1) << "the swap before the first look is no change after it";
    m_drive.SwapDisc();
    WaitUntil([&] { return reports.load() >= 2; });
    EXPECT_EQ(reports.load(), 2);
  }
}

TEST_F(DiscWatchTest, StopDoesNotWaitForALookAtADriveSpinningUpAndNothingIsReportedAfterIt) {
  // The first look and a later one, each held in open() when Stop comes.
  struct TestCase {
    const char* name;
    bool holdFirst;
    int reportsBefore; // the first look's report, when it ended before the hold
  };
  const TestCase cases[] = {{"the first look", true, 0}, {"a later look", false, 1}};
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_drive.SetStatus(CDS_NO_DISC);
    m_drive.HoldLooks(c.holdFirst);
    std::atomic<int> reports{0};
    {
      DiscWatch watch("D:", [&] { ++reports; });
      if (!c.holdFirst) {
        WaitUntil([&] { return reports.load() >= 1; });
        m_drive.HoldLooks(true);
      }
      WaitUntil([&] { return m_drive.LookWaiting(); });
      m_drive.SetStatus(CDS_DISC_OK); // the look under way will find a change
      watch.Stop(); // returns with the look still waiting in open()
      EXPECT_TRUE(m_drive.LookWaiting());
      EXPECT_FALSE(watch.Ended());
      m_drive.HoldLooks(false);
      WaitUntil([&] { return watch.Ended(); });
    } // the thread has ended: the destructor waits for nothing
    EXPECT_EQ(reports.load(), c.reportsBefore);
    EXPECT_EQ(m_drive.OpenNow(), 0);
  }
}

TEST_F(DiscWatchTest, ARootThatNamesNoDriveIsNeverLookedAtAndReportedOnce) {
  std::atomic<int> reports{0};
  {
    DiscWatch watch("E:", [&] { ++reports; });
    WaitUntil([&] { return reports.load() >= 1; });
  }
  EXPECT_EQ(reports.load(), 1) << "the one report that its maker reads the drive at";
  EXPECT_EQ(m_drive.Looks(), 0);
}

} // namespace
