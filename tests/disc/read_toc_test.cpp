//===- tests/disc/read_toc_test.cpp ---------------------------------------===//
//
// ReadToc through the real cdaudio device: virtual drives from TOC files in
// a temporary folder, the Linux backend over a fake drive, and scripted
// devices for answers no real drive gives.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <memory>

#include "cddb/cddb_client.h"
#include "platform/mci/cdaudio_device_p.h"
#include "platform/mci/drive_map.h"
#include "platform/mci/mci_for_test.h"
#ifndef _WIN32 // the fake Linux drive
#include "tests/platform/fake_cdrom_drive.h"
#endif
#include "tests/support/descriptors.h"
#include "tests/platform/toc_file_dir.h"

namespace {

using brisko::platform::CdAudioDevice;
using brisko::platform::DriveKind;
using brisko::platform::DriveMap;
using brisko::platform::DriveMapEntry;
using brisko::platform::OpenMciDeviceCount;
#ifndef _WIN32 // the fake Linux drive
using brisko::platform::ScopedCdromSystem;
#endif
using brisko::platform::ScopedDriveMap;
using brisko::platform::SetCdAudioDeviceOpenerForTest;
#ifndef _WIN32 // the fake Linux drive
using brisko::test::FakeCdromDrive;
#endif
using brisko::test::OpenDescriptorCount;
using brisko::test::TocFileDir;

// A Toc that a failed read must not leave behind.
Toc Leftover() { return {CMsfPosition{1, 2, 3}, CMsfPosition{4, 5, 6}}; }

// m_lastError is signed while MCI codes are unsigned, so the expected code is converted before the
// two are compared.
std::int32_t Code(MCIERROR error) { return static_cast<std::int32_t>(error); }

class ReadTocTest : public testing::Test {
protected:
  // The fixture's members exist before SetUp runs, so whatever descriptors they hold are part of
  // the baseline and only those opened later count as leaks.
  void SetUp() override { m_descriptors = OpenDescriptorCount(); }
  // Runs after the test body's locals are destroyed but before the fixture's members are, the same
  // state in which SetUp took its count.
  void TearDown() override {
    EXPECT_EQ(OpenMciDeviceCount(), 0u) << "ReadToc left the cdaudio device open";
    EXPECT_EQ(OpenDescriptorCount(), m_descriptors) << "a descriptor was left open";
  }

  TocFileDir m_dir;
  CCddbClient m_client;
  std::size_t m_descriptors = 0;
};

TEST_F(ReadTocTest, ReadsTheTracksAndComputesTheLeadOut) {
  struct TestCase {
    const char* name;
    const char* toc;
    Toc expected;
  };
  // The lead-out is the last track's start plus its reported length plus 1. For the one-frame last
  // track at 0:02:01 the reported length is 0, which still moves the lead-out on to 0:02:02.
  const TestCase cases[] = {
      {"three tracks", "1 3 62036 150 19157 40795",
       {CMsfPosition{0, 2, 0}, CMsfPosition{4, 15, 32}, CMsfPosition{9, 3, 70}, CMsfPosition{13, 47, 11}}},
      // 70 + 4 + 1 = 75 frames carry into the seconds.
      {"lead-out normalised", "1 1 40800 40795", {CMsfPosition{9, 3, 70}, CMsfPosition{9, 4, 0}}},
      {"one-frame last track", "1 2 152 150 151", {CMsfPosition{0, 2, 0}, CMsfPosition{0, 2, 1}, CMsfPosition{0, 2, 2}}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDriveMap drives{DriveMap{{{'D', m_dir.Write("disc.toc", c.toc), DriveKind::ByPath}}, {}}};
    Toc toc = Leftover();
    // A value that no successful read leaves, so the 0 expected below must have been written by
    // ReadToc.
    m_client.m_lastError = -1;
    ASSERT_EQ(m_client.ReadToc(toc, "D:"), TRUE);
    EXPECT_EQ(toc, c.expected);
    EXPECT_EQ(m_client.m_lastError, 0);
  }
}

TEST_F(ReadTocTest, FailedReadsLeaveAnEmptyTocAndTheDevicesError) {
  DriveMap map;
  map.drives = {{'D', m_dir.Path("missing.toc"), DriveKind::ByPath},
                {'E', m_dir.Write("comments.toc", "# no disc\n"), DriveKind::ByPath},
                {'F', m_dir.Write("letters.toc", "1 3 62036 150 19157 4O795"), DriveKind::ByPath},
                {'G', m_dir.Write("backwards.toc", "1 3 62036 150 40795 19157"), DriveKind::ByPath},
                {'H', m_dir.Write("short.toc", "1 3 62036 150 19157"), DriveKind::ByPath},
                {'I', m_dir.Write("early.toc", "1 2 9000 150 19157"), DriveKind::ByPath},
                {'J', "/dev/null", DriveKind::ByPath},
                {'K', m_dir.Path(""), DriveKind::ByPath}};
  // L has no drive entry, only a recorded problem, and opening it must give that problem's code
  // instead of reporting an unknown drive.
  map.problems = {{"L=", 'L', MCIERR_BAD_DRIVE_ENTRY}};
  ScopedDriveMap drives{map};
  struct TestCase {
    const char* drive;
    MCIERROR expected;
  };
  // A missing file or one with only comments acts as a drive without a disc; a malformed line is a
  // bad TOC. M is not in the map at all, and "D:\x" fails although D is, because the element has
  // to be a bare drive.
  static const TestCase cases[] = {
      {"D:", MCIERR_DEVICE_NOT_READY}, {"E:", MCIERR_DEVICE_NOT_READY}, {"F:", MCIERR_BAD_TOC},
      {"G:", MCIERR_BAD_TOC},          {"H:", MCIERR_BAD_TOC},          {"I:", MCIERR_BAD_TOC},
      {"J:", MCIERR_NOT_A_CD_DRIVE},   {"K:", MCIERR_NOT_A_CD_DRIVE},   {"L:", MCIERR_BAD_DRIVE_ENTRY},
      {"M:", MCIERR_NO_SUCH_DRIVE},    {"D:\\x", MCIERR_NO_SUCH_DRIVE},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.drive);
    Toc toc = Leftover();
    // One client serves all cases, so each failure has to replace the error left by the one
    // before.
    EXPECT_EQ(m_client.ReadToc(toc, c.drive), FALSE);
    EXPECT_TRUE(toc.empty());
    EXPECT_EQ(m_client.m_lastError, Code(c.expected));
  }
}

TEST_F(ReadTocTest, AnEmptyDriveStringIsStillPassedAsTheElement) {
  ScopedDriveMap drives{DriveMap{{{'D', m_dir.Write("disc.toc", "1 1 300 150"), DriveKind::ByPath}}, {}}};
  Toc toc;
  // Absent: the default device, the first drive, opens and reads.
  ASSERT_EQ(m_client.ReadToc(toc, nullptr), TRUE);
  EXPECT_EQ(toc, (Toc{CMsfPosition{0, 2, 0}, CMsfPosition{0, 4, 0}}));
  // Empty: handed to the device as an element, which names no drive.
  EXPECT_EQ(m_client.ReadToc(toc, ""), FALSE);
  EXPECT_TRUE(toc.empty());
  EXPECT_EQ(m_client.m_lastError, Code(MCIERR_NO_SUCH_DRIVE));
}

#ifndef _WIN32
// Linux only: the Linux backend over a fake drive.
class ReadTocFromDriveTest : public ReadTocTest {
protected:
  // The seam member is already built when this body runs. It refers to m_drive and does not copy
  // it, so tracks set here, or later by a test, are what the backend sees.
  ReadTocFromDriveTest() {
    m_drive.tracks = {{150}, {19157}, {40795}};
    m_drive.leadOut = 62036;
  }
  FakeCdromDrive m_drive;
  // Must be declared after m_drive: members are destroyed in reverse order, so the seam goes
  // before the drive it refers to.
  ScopedCdromSystem m_seam{m_drive};
  ScopedDriveMap m_map{DriveMap{{{'D', "/dev/sr0", DriveKind::CdromDevice}}, {}}};
};
#endif

#ifndef _WIN32
// Linux only: the Linux backend over a fake drive.
TEST_F(ReadTocFromDriveTest, ReadsARealDrive) {
  Toc toc;
  ASSERT_EQ(m_client.ReadToc(toc, "D:"), TRUE);
  EXPECT_EQ(toc, (Toc{CMsfPosition{0, 2, 0}, CMsfPosition{4, 15, 32}, CMsfPosition{9, 3, 70},
                      CMsfPosition{13, 47, 11}}));
  DWORD id = 0;
  ASSERT_EQ(m_client.GetDiscId(id, "D:"), TRUE);
  EXPECT_EQ(id, 0x1A033903u);
  EXPECT_EQ(m_drive.OpenDescriptors(), 0);
}
#endif

#ifndef _WIN32
// Linux only: the Linux backend over a fake drive.
TEST_F(ReadTocFromDriveTest, NoDiscOrADataDiscFailsTheRead) {
  struct TestCase {
    int status;
    bool data;
    MCIERROR expected;
  };
  // The first two fail on the drive's status, before the tracks matter. The third has a readable
  // disc whose tracks are all data, which gets an error of its own.
  static const TestCase cases[] = {
      {CDS_NO_DISC, false, MCIERR_DEVICE_NOT_READY},
      {CDS_TRAY_OPEN, false, MCIERR_DEVICE_NOT_READY},
      {CDS_DISC_OK, true, MCIERR_NOT_AUDIO_DISC},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.status);
    m_drive.driveStatus = c.status;
    // Set on every pass, for false as well as true, because the cases share one drive.
    for (auto& track : m_drive.tracks) track.data = c.data;
    Toc toc = Leftover();
    EXPECT_EQ(m_client.ReadToc(toc, "D:"), FALSE);
    EXPECT_TRUE(toc.empty());
    EXPECT_EQ(m_client.m_lastError, Code(c.expected));
    EXPECT_EQ(m_drive.OpenDescriptors(), 0);
  }
}
#endif

#ifndef _WIN32
// Linux only: the Linux backend over a fake drive.
TEST_F(ReadTocFromDriveTest, ADriveFailingAnywhereMidReadLeavesNothing) {
  Toc toc;
  ASSERT_EQ(m_client.ReadToc(toc, "D:"), TRUE);
  // The ioctls of one complete read. They bound the loop, so each step of the read is made to fail
  // once, and the bound follows if the backend's number of calls changes.
  const int total = m_drive.ioctls;
  for (int failAt = 1; failAt <= total; ++failAt) {
    SCOPED_TRACE(failAt);
    // A new drive for each pass starts its ioctl count at zero, which failAtIoctl is measured
    // against.
    FakeCdromDrive drive;
    drive.tracks = {{150}, {19157}, {40795}};
    drive.leadOut = 62036;
    drive.failAtIoctl = failAt;
    // Takes the place of the fixture's seam until the end of the pass; m_map still leads D: to
    // /dev/sr0, which this drive now answers for.
    ScopedCdromSystem seam{drive};
    toc = Leftover();
    EXPECT_EQ(m_client.ReadToc(toc, "D:"), FALSE);
    EXPECT_TRUE(toc.empty()) << "a partly read Toc must not survive";
    EXPECT_EQ(m_client.m_lastError, Code(MCIERR_HARDWARE));
    EXPECT_EQ(drive.OpenDescriptors(), 0);
  }
}
#endif

// A device that answers from a script: `count` tracks a minute apart, and a
// failure at the given status query (counting from 1), for answers no real
// backend gives.
class ScriptedDevice final : public CdAudioDevice {
public:
  // The query counter belongs to the caller, so it can still be read after the device is closed
  // and destroyed. A failAtQuery of 0 makes nothing fail, as the first query is number 1.
  ScriptedDevice(DWORD count, int failAtQuery, int* queries) : m_count{count}, m_failAt{failAtQuery}, m_queries{queries} {}
  MCIERROR TrackCount(DWORD& count) override {
    if (Fails()) return MCIERR_HARDWARE;
    count = m_count;
    return 0;
  }
  // Tracks count from 1: track 1 starts at 150 and track 2 at 4650.
  MCIERROR TrackStart(DWORD track, DWORD& frames) override {
    if (Fails()) return MCIERR_HARDWARE;
    frames = 150 + (track - 1) * 4500;
    return 0;
  }
  // The end is the frame just past the track, equal to the next track's start: track 1 ends at
  // 4650.
  MCIERROR TrackEnd(DWORD track, DWORD& frames) override {
    if (Fails()) return MCIERR_HARDWARE;
    frames = 150 + track * 4500;
    return 0;
  }
  MCIERROR TrackIsData(DWORD, bool& data) override {
    if (Fails()) return MCIERR_HARDWARE;
    data = false;
    return 0;
  }

private:
  // Counts the query as well as testing it, so each method has to call it exactly once. Only the
  // query with the given number fails; later ones would succeed again.
  bool Fails() { return ++*m_queries == m_failAt; }
  DWORD m_count;
  int m_failAt;
  int* m_queries;
};

// Puts a ScriptedDevice behind every cdaudio open while it lives. The devices write to its queries
// member, so it must outlive them.
class ScopedScriptedDevice {
public:
  ScopedScriptedDevice(DWORD count, int failAtQuery) {
    // The drive map entry is ignored, so the path "scripted" in the tests is never opened as a
    // file. Capturing this gives each device the address of queries, while count and failAtQuery
    // are copied.
    SetCdAudioDeviceOpenerForTest([=, this](const DriveMapEntry&, MCIERROR& error) {
      error = 0;
      return std::make_unique<ScriptedDevice>(count, failAtQuery, &queries);
    });
  }
  // Without this the opener would stay set with a pointer to a destroyed object, and later tests
  // would call it.
  ~ScopedScriptedDevice() { SetCdAudioDeviceOpenerForTest(nullptr); }
  int queries = 0;
};

TEST_F(ReadTocTest, ADiscWithoutTracksFailsTheRead) {
  ScopedDriveMap drives{DriveMap{{{'D', "scripted", DriveKind::TocFile}}, {}}};
  ScopedScriptedDevice device{0, 0};
  Toc toc = Leftover();
  EXPECT_EQ(m_client.ReadToc(toc, "D:"), FALSE);
  EXPECT_TRUE(toc.empty());
  EXPECT_EQ(device.queries, 1) << "nothing past the track count may be asked";
  EXPECT_EQ(m_client.m_lastError, 0) << "no command failed";
  // An arbitrary value, to show that GetDiscId leaves the ID alone for a disc without tracks too.
  DWORD id = 7;
  EXPECT_EQ(m_client.GetDiscId(id, "D:"), FALSE);
  EXPECT_EQ(id, 7u);
}

TEST_F(ReadTocTest, AFailingPositionOrLengthEmptiesTheToc) {
  ScopedDriveMap drives{DriveMap{{{'D', "scripted", DriveKind::TocFile}}, {}}};
  // Queries of a five-track read: the count, five positions, then the last
  // track's length (start and end).
  for (int failAt = 2; failAt <= 8; ++failAt) {
    SCOPED_TRACE(failAt);
    // Each pass has its own counter, starting at 0. Query 1, the count, is left out; 2 to 6 fail a
    // position, when the Toc may be partly filled, and 7 and 8 fail the last track's start and
    // end.
    ScopedScriptedDevice device{5, failAt};
    Toc toc = Leftover();
    EXPECT_EQ(m_client.ReadToc(toc, "D:"), FALSE);
    EXPECT_TRUE(toc.empty());
    EXPECT_EQ(m_client.m_lastError, Code(MCIERR_HARDWARE));
  }
  // The same five-track script with no failure, which shows that the failures above come from
  // failAt alone.
  ScopedScriptedDevice device{5, 0};
  Toc toc;
  ASSERT_EQ(m_client.ReadToc(toc, "D:"), TRUE);
  EXPECT_EQ(toc.size(), 6u);
  // Track 5 ends at 150 + 5 * 4500 = 22650 frames, which is 5:02:00.
  EXPECT_EQ(toc.back(), (CMsfPosition{5, 2, 0}));
}

} // namespace
