//===- tests/platform/mci_cdaudio_linux_test.cpp --------------------------===//
//
// The Linux drive backend behind the cdaudio device, with the kernel's
// open/ioctl/close replaced by a fake drive.
//
//===----------------------------------------------------------------------===//
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/mci/drive_map.h"
#include "platform/mci/mci_for_test.h"
#include "platform/mci/mmsystem.h"
#include "tests/platform/fake_cdrom_drive.h"
#include "tests/support/descriptors.h"

namespace {

using brisko::platform::DriveKind;
using brisko::platform::DriveMap;
using brisko::platform::OpenMciDeviceCount;
using brisko::platform::ScopedCdromSystem;
using brisko::platform::ScopedDriveMap;
using brisko::test::FakeCdromDrive;
using brisko::test::OpenDescriptorCount;

// What a reader of the device gets: every answer, or the first failure.
struct Reading {
  MCIERROR error = 0;
  DWORD tracks = 0;
  std::vector<DWORD> positions; // packed MSF
  std::vector<DWORD> types;     // MCI_CDA_TRACK_AUDIO or MCI_CDA_TRACK_OTHER
  DWORD lastLength = 0;         // packed MSF
};

Reading ReadDrive(const char* element) {
  Reading reading;
  MCI_OPEN_PARMS open;
  open.lpstrDeviceType = "cdaudio";
  open.lpstrElementName = element;
  reading.error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE | MCI_OPEN_ELEMENT,
                                 reinterpret_cast<DWORD_PTR>(&open));
  if (reading.error != 0) return reading;
  auto run = [&] {
    MCI_SET_PARMS set;
    set.dwTimeFormat = MCI_FORMAT_MSF;
    if ((reading.error = mciSendCommand(open.wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT,
                                        reinterpret_cast<DWORD_PTR>(&set))))
      return;
    MCI_STATUS_PARMS status;
    status.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
    if ((reading.error = mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM,
                                        reinterpret_cast<DWORD_PTR>(&status))))
      return;
    reading.tracks = static_cast<DWORD>(status.dwReturn);
    for (DWORD track = 1; track <= reading.tracks; ++track) {
      status.dwItem = MCI_STATUS_POSITION;
      status.dwTrack = track;
      if ((reading.error = mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK,
                                          reinterpret_cast<DWORD_PTR>(&status))))
        return;
      reading.positions.push_back(static_cast<DWORD>(status.dwReturn));
      status.dwItem = MCI_CDA_STATUS_TYPE_TRACK;
      if ((reading.error = mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK,
                                          reinterpret_cast<DWORD_PTR>(&status))))
        return;
      reading.types.push_back(static_cast<DWORD>(status.dwReturn));
    }
    status.dwItem = MCI_STATUS_LENGTH;
    status.dwTrack = reading.tracks;
    if ((reading.error = mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK,
                                        reinterpret_cast<DWORD_PTR>(&status))))
      return;
    reading.lastLength = static_cast<DWORD>(status.dwReturn);
  };
  run();
  EXPECT_EQ(mciSendCommand(open.wDeviceID, MCI_CLOSE, 0, 0), 0u);
  return reading;
}

class CdromBackendTest : public testing::Test {
protected:
  CdromBackendTest() {
    // Offsets in frames, 75 to the second: 19157 = 255 * 75 + 32, so track 2 starts at 4:15:32.
    // The offsets must increase and stay below the lead-out, or the disc is refused with
    // MCIERR_BAD_TOC.
    m_drive.tracks = {{150}, {19157}, {40795}};
    m_drive.leadOut = 62036;
  }
  // Runs after the members are built, so a descriptor they hold belongs to the baseline.
  void SetUp() override { m_descriptors = OpenDescriptorCount(); }
  void TearDown() override {
    // Three separate counts: the fake's own handles, the real descriptors of the process, and the
    // open MCI devices. A leak in one need not show in the others.
    EXPECT_EQ(m_drive.OpenDescriptors(), 0) << "the backend left a drive descriptor open";
    EXPECT_EQ(OpenDescriptorCount(), m_descriptors);
    EXPECT_EQ(OpenMciDeviceCount(), 0u);
  }

  FakeCdromDrive m_drive;
  ScopedCdromSystem m_seam{m_drive};
  ScopedDriveMap m_map{DriveMap{{{'D', "/dev/sr0", DriveKind::CdromDevice}}, {}}};
  std::size_t m_descriptors = 0;
};

TEST_F(CdromBackendTest, ReadsTrackPositionsAndTheLeadOut) {
  const Reading reading = ReadDrive("D:");
  ASSERT_EQ(reading.error, 0u);
  EXPECT_EQ(reading.tracks, 3u);
  EXPECT_EQ(reading.positions, (std::vector<DWORD>{MCI_MAKE_MSF(0, 2, 0), MCI_MAKE_MSF(4, 15, 32),
                                                   MCI_MAKE_MSF(9, 3, 70)}));
  // 62036 - 40795 - 1 frames: with the reader's added frame, exactly the lead-out.
  EXPECT_EQ(reading.lastLength, MCI_MAKE_MSF(4, 43, 15));
  // One open serves the whole read; the status commands must not open the drive again.
  EXPECT_EQ(m_drive.opens, 1);
  // O_RDONLY is 0 on Linux and can't be tested as a bit, so the access mode is masked out and
  // compared.
  EXPECT_EQ(m_drive.lastOpenFlags & O_ACCMODE, O_RDONLY);
  EXPECT_NE(m_drive.lastOpenFlags & O_NONBLOCK, 0) << "an empty drive must not block the open";
}

TEST_F(CdromBackendTest, EnhancedDiscsCountTheirDataTracksAndSayWhichTheyAre) {
  m_drive.tracks = {{150}, {19157}, {40795, true}};
  const Reading reading = ReadDrive("D:");
  ASSERT_EQ(reading.error, 0u);
  EXPECT_EQ(reading.tracks, 3u);
  EXPECT_EQ(reading.positions.size(), 3u);
  EXPECT_EQ(reading.types, (std::vector<DWORD>{MCI_CDA_TRACK_AUDIO, MCI_CDA_TRACK_AUDIO, MCI_CDA_TRACK_OTHER}));
  // A data track first, audio after it: the types follow the tracks.
  m_drive.tracks = {{150, true}, {19157}, {40795}};
  EXPECT_EQ(ReadDrive("D:").types,
            (std::vector<DWORD>{MCI_CDA_TRACK_OTHER, MCI_CDA_TRACK_AUDIO, MCI_CDA_TRACK_AUDIO}));
}

TEST_F(CdromBackendTest, EachTrackIsAskedOfTheDriveOncePerOpen) {
  // A full disc: the count, 99 positions and types and the last length are
  // 200 status queries; the drive is asked its status, the header, 99
  // entries and the lead-out once, after the open's one check.
  m_drive.tracks.clear();
  for (unsigned track = 0; track < 99; ++track) m_drive.tracks.push_back({150 + track * 3000});
  m_drive.leadOut = 150 + 99 * 3000;
  const Reading reading = ReadDrive("D:");
  ASSERT_EQ(reading.error, 0u);
  EXPECT_EQ(reading.tracks, 99u);
  EXPECT_EQ(reading.positions.back(), MCI_MAKE_MSF(65, 22, 0));
  EXPECT_EQ(reading.lastLength, MCI_MAKE_MSF(0, 39, 74));
  EXPECT_EQ(m_drive.ioctls, 1 + 1 + 1 + 99 + 1);
}

TEST_F(CdromBackendTest, DiscsAndDrivesThatCannotBeReadGiveTheirError) {
  struct TestCase {
    const char* name;
    // The lambdas in the table capture nothing, so they convert to plain function pointers.
    void (*setUp)(FakeCdromDrive&);
    MCIERROR expected;
  };
  static const TestCase cases[] = {
      {"no disc", [](FakeCdromDrive& d) { d.driveStatus = CDS_NO_DISC; }, MCIERR_DEVICE_NOT_READY},
      {"tray open", [](FakeCdromDrive& d) { d.driveStatus = CDS_TRAY_OPEN; }, MCIERR_DEVICE_NOT_READY},
      {"not ready", [](FakeCdromDrive& d) { d.driveStatus = CDS_DRIVE_NOT_READY; },
       MCIERR_DEVICE_NOT_READY},
      {"data disc", [](FakeCdromDrive& d) { d.tracks = {{150, true}, {9000, true}}; },
       MCIERR_NOT_AUDIO_DISC},
      {"lead-out before the last track", [](FakeCdromDrive& d) { d.leadOut = 40000; }, MCIERR_BAD_TOC},
      {"tracks out of order", [](FakeCdromDrive& d) { d.tracks[1].frames = 50000; }, MCIERR_BAD_TOC},
      {"no tracks", [](FakeCdromDrive& d) { d.tracks.clear(); }, MCIERR_BAD_TOC},
      {"not a CD-ROM drive", [](FakeCdromDrive& d) { d.notACdrom = true; }, MCIERR_NOT_A_CD_DRIVE},
      {"no device node", [](FakeCdromDrive& d) { d.openErrno = ENOENT; }, MCIERR_NO_SUCH_DRIVE},
      {"no permission", [](FakeCdromDrive& d) { d.openErrno = EACCES; }, MCIERR_ACCESS_DENIED},
      {"descriptors exhausted", [](FakeCdromDrive& d) { d.openErrno = EMFILE; }, MCIERR_OUT_OF_RESOURCES},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCdromDrive drive;
    // Each case starts from the good disc and changes one thing, so the error can only come from
    // that change. For example, a lead-out of 40000 falls before track 3 at 40795.
    drive.tracks = {{150}, {19157}, {40795}};
    drive.leadOut = 62036;
    c.setUp(drive);
    // Takes the place of the fixture's m_seam for this iteration, so ReadDrive reaches the local
    // `drive`.
    ScopedCdromSystem seam{drive};
    EXPECT_EQ(ReadDrive("D:").error, c.expected);
    EXPECT_EQ(drive.OpenDescriptors(), 0);
  }
}

TEST_F(CdromBackendTest, AFailureAtAnyIoctlFailsTheReadAndClosesTheDrive) {
  // Count the ioctls of a whole read, then fail each one in turn: the drive
  // failing mid-read, at every point a read can reach.
  ASSERT_EQ(ReadDrive("D:").error, 0u);
  const int total = m_drive.ioctls;
  // The open's check, the status, the header, three entries, the lead-out.
  ASSERT_EQ(total, 7);
  for (int failAt = 1; failAt <= total; ++failAt) {
    for (int failErrno : {EIO, ENOMEDIUM}) {
      SCOPED_TRACE(testing::Message() << "ioctl " << failAt << " errno " << failErrno);
      FakeCdromDrive drive;
      drive.tracks = {{150}, {19157}, {40795}};
      drive.leadOut = 62036;
      drive.failAtIoctl = failAt;
      drive.failErrno = failErrno;
      ScopedCdromSystem seam{drive};
      const Reading reading = ReadDrive("D:");
      // The first ioctl is the open's check that this is a CD-ROM drive.
      const MCIERROR expected = failErrno == EIO ? MCIERR_HARDWARE : MCIERR_DEVICE_NOT_READY;
      EXPECT_EQ(reading.error, expected);
      EXPECT_EQ(drive.opens, 1);
      EXPECT_EQ(drive.OpenDescriptors(), 0);
    }
  }
}

// Any block device of this machine, or "" when /dev shows none.
std::string SomeBlockDevice() {
  // With an error code, a /dev that can't be opened gives an empty range instead of an exception,
  // and the function returns "".
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator{"/dev", error}) {
    struct stat info{};
    // stat follows symbolic links, so a link to a block device counts as well.
    if (::stat(entry.path().c_str(), &info) == 0 && S_ISBLK(info.st_mode)) return entry.path().string();
  }
  return {};
}

TEST_F(CdromBackendTest, BlockDevicesNamedByPathAreRealDrives) {
  const std::string device = SomeBlockDevice();
  if (device.empty()) GTEST_SKIP() << "no block device in /dev to name";
  // The fake answers for whatever device is opened; what matters is that a
  // block device goes to the Linux backend and a file to the TOC reader.
  ScopedDriveMap drives{DriveMap{{{'D', device, DriveKind::ByPath},
                                  {'E', "/nonexistent/disc.toc", DriveKind::ByPath}},
                                 {}}};
  EXPECT_EQ(ReadDrive("D:").tracks, 3u);
  EXPECT_EQ(m_drive.opens, 1);
  // The missing file gives the TOC reader's answer for an empty drive. The drive backend would
  // have answered MCIERR_NO_SUCH_DRIVE for a missing node.
  EXPECT_EQ(ReadDrive("E:").error, MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(m_drive.opens, 1) << "a file path must not reach the drive backend";
}

} // namespace
