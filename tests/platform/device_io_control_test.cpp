//===- tests/platform/device_io_control_test.cpp --------------------------===//
//
// The CD-Text request (CreateFileA, DeviceIoControl with
// IOCTL_CDROM_READ_TOC_EX, CloseHandle): a real drive behind a fake packet
// interface, virtual drives with and without a `.cdt` file, the checks of
// the calls' arguments and the tables from drive failures to Windows codes.
//
//===----------------------------------------------------------------------===//
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/mci/cdrom_handle_p.h"
#include "platform/mci/drive_map.h"
#include "platform/mci/mci_for_test.h"
#include "platform/mci/ntddcdrm.h"
#include "platform/system/last_error.h"
#include "tests/platform/fake_cdrom_drive.h"
#include "tests/platform/toc_file_dir.h"
#include "tests/support/descriptors.h"
#include "tests/support/unprivileged_file_access.h"

namespace {

using brisko::platform::CdTextPathOfTocFile;
using brisko::platform::DriveKind;
using brisko::platform::DriveMap;
using brisko::platform::OpenCdromHandleCount;
using brisko::platform::ScopedCdromSystem;
using brisko::platform::ScopedDriveMap;
using brisko::platform::Win32ErrorFromErrno;
using brisko::platform::Win32ErrorFromSense;
using brisko::test::FakeCdromDrive;
using brisko::test::OpenDescriptorCount;
using brisko::test::ScopedUnprivilegedFileAccess;
using brisko::test::TocFileDir;
using Bytes = std::vector<unsigned char>;

// What a reader gets: the bytes, or the error of the first call that failed.
struct Answer {
  // Stays 0 when both the open and the request succeed.
  DWORD error = 0;
  Bytes data;
};

// Plays the reader from open to close with a single request. The default buffer of 65536 bytes
// exceeds the largest answer used here, 4 + 2048 * 18 = 36868 bytes; a test that wants a cut
// answer passes a smaller size.
Answer AskForCdText(const char* path, DWORD bufferSize = 0x10000) {
  Answer answer;
  const HANDLE drive =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (drive == INVALID_HANDLE_VALUE) {
    answer.error = GetLastError();
    return answer;
  }
  // The braces zero Msf and SessionTrack, which the request needs:
  // CallsOutsideTheOneRequestAreRefused expects a 1 in either field to be turned down.
  CDROM_READ_TOC_EX request{};
  request.Format = CDROM_READ_TOC_EX_FORMAT_CDTEXT;
  answer.data.resize(bufferSize);
  // Starts at 0, so a failing call that leaves the count untouched ends in empty data once the
  // buffer is cut below.
  DWORD returned = 0;
  if (!DeviceIoControl(drive, IOCTL_CDROM_READ_TOC_EX, &request, sizeof request, answer.data.data(), bufferSize,
                       &returned, nullptr))
    answer.error = GetLastError();
  // Cuts to the reported count after a failure too: ERROR_MORE_DATA keeps the bytes that fitted.
  // The error was read before CloseHandle, which may set a code of its own.
  answer.data.resize(returned);
  EXPECT_TRUE(CloseHandle(drive));
  return answer;
}

// A CD-Text answer of `packs` packs of 18 bytes (their contents do not
// matter here), with the header's length.
Bytes CdTextOf(std::size_t packs) {
  // The length field leaves out its own two bytes but counts the two after it. Five packs give 5 *
  // 18 + 2 = 92, stored high byte first as 0x00 0x5C, for 94 bytes in all.
  const std::size_t length = packs * 18 + 2;
  Bytes data{static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length & 0xFF), 0, 0};
  // The filler runs from 0x80 to 0x86 and repeats every 7 bytes, so a copy displaced by one byte
  // compares unequal.
  for (std::size_t i = 0; i < packs * 18; ++i) data.push_back(static_cast<unsigned char>(0x80 + i % 7));
  return data;
}

// Fixed-format sense data with `key`, and an additional sense code.
Bytes SenseOf(unsigned char key, unsigned char asc = 0) {
  // In the fixed format, 0x70 marks a current error, the key sits in byte 2 and the additional
  // code in byte 12. Byte 7 counts the bytes that follow it: 8 + 10 = 18, the size of the vector.
  Bytes sense(18, 0);
  sense[0] = 0x70;
  sense[2] = key;
  sense[7] = 10;
  sense[12] = asc;
  return sense;
}

// Puts a fake drive behind the packet interface, maps D to it, and checks after the test body that
// the drive, the process and the handle table hold nothing more than before. Tests set up m_drive
// first, send their request through the Win32 calls, then read what the drive recorded.
class CdTextRequestTest : public testing::Test {
protected:
  // Runs once the members are built, and TearDown runs before they are destroyed, so descriptors
  // the members hold appear in both counts and cancel out.
  void SetUp() override { m_descriptors = OpenDescriptorCount(); }
  void TearDown() override {
    EXPECT_EQ(m_drive.OpenDescriptors(), 0) << "the drive was left open";
    EXPECT_EQ(OpenDescriptorCount(), m_descriptors);
    EXPECT_EQ(OpenCdromHandleCount(), 0u);
  }

  // Must stay declared before m_seam, which is built from it: members are destroyed in reverse
  // order, so the drive outlives the seam.
  FakeCdromDrive m_drive;
  ScopedCdromSystem m_seam{m_drive};
  // D is the only drive mapped, which lets another test use E as a letter that is not there.
  ScopedDriveMap m_map{DriveMap{{{'D', "/dev/sr0", DriveKind::CdromDevice}}, {}}};
  std::size_t m_descriptors = 0;
};

TEST_F(CdTextRequestTest, AsksTheDriveForFormatFiveHeaderFirstThenTheWhole) {
  m_drive.cdText = CdTextOf(5);
  // With the escapes resolved the path is \\.\D:, the Windows form for the device itself rather
  // than a folder on it.
  const Answer answer = AskForCdText("\\\\.\\D:");
  ASSERT_EQ(answer.error, 0u);
  EXPECT_EQ(answer.data, m_drive.cdText);
  EXPECT_EQ(m_drive.lastOpenFlags & O_ACCMODE, O_RDONLY);
  // On Linux a plain open of a CD-ROM device without a disc fails; O_NONBLOCK lets it succeed, so
  // the missing disc is reported by a later command instead.
  EXPECT_NE(m_drive.lastOpenFlags & O_NONBLOCK, 0);
  // READ TOC/PMA/ATIP (0x43), MSF 0, format 5, session 0, allocation length
  // big-endian in bytes 7 and 8: first 4, then the 2 + 5 * 18 + 2 bytes.
  const std::vector<Bytes> expected = {
      {0x43, 0, 0x05, 0, 0, 0, 0, 0x00, 0x04, 0},
      {0x43, 0, 0x05, 0, 0, 0, 0, 0x00, 0x5E, 0},
  };
  // Whole command blocks are compared, so a stray bit in any of the ten bytes fails the test, not
  // just a wrong length.
  EXPECT_EQ(m_drive.commands, expected);
  EXPECT_EQ(m_drive.transferLengths, (std::vector<unsigned>{4, 94}));
}

TEST_F(CdTextRequestTest, ALargeAnswerAsksForItsWholeLength) {
  // 2048 packs make a length of 36866, or 0x9002, plus the field's own 2 bytes. Both length bytes
  // are then nonzero and the top bit is set, so a lost high byte or a sign extension would show.
  m_drive.cdText = CdTextOf(8 * 256);
  const Answer answer = AskForCdText("\\\\.\\D:");
  ASSERT_EQ(answer.error, 0u);
  EXPECT_EQ(answer.data.size(), 4u + 8 * 256 * 18);
  ASSERT_EQ(m_drive.commands.size(), 2u);
  // 36868 bytes: 0x9004.
  EXPECT_EQ(m_drive.commands[1][7], 0x90);
  EXPECT_EQ(m_drive.commands[1][8], 0x04);
}

// No CD-Text is set on the fake here. The header's length of 2 covers just the two bytes after the
// field, so the answer is complete at 2 + 2 = 4 bytes and a second read would bring nothing.
TEST_F(CdTextRequestTest, AHeaderWithoutPacksIsAllTheDriveIsAsked) {
  const Answer answer = AskForCdText("\\\\.\\D:");
  ASSERT_EQ(answer.error, 0u);
  EXPECT_EQ(answer.data, (Bytes{0x00, 0x02, 0x00, 0x00}));
  EXPECT_EQ(m_drive.commands.size(), 1u);
}

TEST_F(CdTextRequestTest, AShortAnswerGivesWhatTheDriveTransferred) {
  // The header says more than the drive then sends: the reader gets what came.
  m_drive.cdText = CdTextOf(5);
  // The header still announces 92 bytes, 94 in all, but 40 are left to send. The count given to
  // the reader has to follow the transfer, not the header.
  m_drive.cdText.resize(4 + 2 * 18);
  const Answer answer = AskForCdText("\\\\.\\D:");
  ASSERT_EQ(answer.error, 0u);
  EXPECT_EQ(answer.data.size(), 4u + 2 * 18);
}

TEST_F(CdTextRequestTest, DrivesThatRefuseOrFailGiveTheirError) {
  struct TestCase {
    const char* name;
    void (*setUp)(FakeCdromDrive&);
    DWORD expected;
    std::size_t commands; // how many reached the drive
  };
  // failAtIoctl counts the ioctls of one run: 1 is the drive status at the open, 2 the header
  // read, 3 the read of the whole. A failing ioctl is not recorded as a command, so failing at 3
  // leaves one. With refusals at -1 the drive keeps refusing, which is why the unit attention row
  // sees two commands and still ends in an error.
  static const TestCase cases[] = {
      {"illegal request: no CD-Text, or a drive that cannot read it",
       [](FakeCdromDrive& d) { d.refusals = -1, d.sense = SenseOf(0x05, 0x24); }, ERROR_INVALID_FUNCTION, 1},
      {"not ready: no disc", [](FakeCdromDrive& d) { d.refusals = -1, d.sense = SenseOf(0x02, 0x3A); },
       ERROR_NOT_READY, 1},
      {"medium error", [](FakeCdromDrive& d) { d.refusals = -1, d.sense = SenseOf(0x03, 0x11); }, ERROR_CRC, 1},
      {"hardware error", [](FakeCdromDrive& d) { d.refusals = -1, d.sense = SenseOf(0x04); }, ERROR_IO_DEVICE, 1},
      {"unit attention twice: asked once more, no more",
       [](FakeCdromDrive& d) { d.refusals = -1, d.sense = SenseOf(0x06, 0x28); }, ERROR_MEDIA_CHANGED, 2},
      {"descriptor-format sense", [](FakeCdromDrive& d) { d.refusals = -1, d.sense = {0x72, 0x05, 0x24, 0}; },
       ERROR_INVALID_FUNCTION, 1},
      {"check condition without sense data", [](FakeCdromDrive& d) { d.refusals = -1; }, ERROR_IO_DEVICE, 1},
      {"the packet ioctl fails", [](FakeCdromDrive& d) { d.failAtIoctl = 2, d.failErrno = EIO; },
       ERROR_IO_DEVICE, 0},
      {"the packet ioctl is unknown", [](FakeCdromDrive& d) { d.failAtIoctl = 2, d.failErrno = ENOTTY; },
       ERROR_INVALID_FUNCTION, 0},
      {"the second read fails", [](FakeCdromDrive& d) { d.cdText = CdTextOf(3), d.failAtIoctl = 3, d.failErrno = EIO; },
       ERROR_IO_DEVICE, 1},
      {"not a CD-ROM drive", [](FakeCdromDrive& d) { d.notACdrom = true; }, ERROR_NOT_SUPPORTED, 0},
      {"a block device that answers the drive status with EINVAL",
       [](FakeCdromDrive& d) { d.failAtIoctl = 1, d.failErrno = EINVAL; }, ERROR_NOT_SUPPORTED, 0},
      {"the drive status fails", [](FakeCdromDrive& d) { d.failAtIoctl = 1, d.failErrno = EIO; },
       ERROR_IO_DEVICE, 0},
      {"no device node", [](FakeCdromDrive& d) { d.openErrno = ENOENT; }, ERROR_FILE_NOT_FOUND, 0},
      {"no permission", [](FakeCdromDrive& d) { d.openErrno = EACCES; }, ERROR_ACCESS_DENIED, 0},
      {"not permitted", [](FakeCdromDrive& d) { d.openErrno = EPERM; }, ERROR_ACCESS_DENIED, 0},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh drive for the row, so the ioctl count, the refusals and the recorded commands of one
    // case cannot leak into the next.
    FakeCdromDrive drive;
    c.setUp(drive);
    // Takes the place of the fixture's m_seam until the end of this pass; declared after the
    // drive, it is also gone before it.
    ScopedCdromSystem seam{drive};
    const Answer answer = AskForCdText("\\\\.\\D:");
    EXPECT_EQ(answer.error, c.expected);
    // Holds for the second read's failure too: the header had already arrived, yet the reader is
    // given no part of it.
    EXPECT_TRUE(answer.data.empty());
    EXPECT_EQ(drive.commands.size(), c.commands);
    EXPECT_EQ(drive.OpenDescriptors(), 0);
  }
}

TEST_F(CdTextRequestTest, AUnitAttentionIsAnsweredOnceMore) {
  // The first command after a disc is put in reports the change.
  m_drive.cdText = CdTextOf(2);
  // One refusal hits the header read, which is then repeated, and the read of the whole follows:
  // three commands. The refusal must not reach the caller as an error.
  m_drive.refusals = 1;
  m_drive.sense = SenseOf(0x06, 0x28);
  const Answer answer = AskForCdText("\\\\.\\D:");
  ASSERT_EQ(answer.error, 0u);
  EXPECT_EQ(answer.data, m_drive.cdText);
  EXPECT_EQ(m_drive.commands.size(), 3u);
}

TEST_F(CdTextRequestTest, AnAnswerLargerThanTheBufferFillsItAndSaysSo) {
  m_drive.cdText = CdTextOf(4);
  // The whole answer is 4 + 4 * 18 = 76 bytes and 40 fit. AskForCdText cuts its data to the
  // returned count, so the comparison below also shows that the count is 40 and not 76.
  const Answer answer = AskForCdText("\\\\.\\D:", 40);
  EXPECT_EQ(answer.error, ERROR_MORE_DATA);
  EXPECT_EQ(answer.data, Bytes(m_drive.cdText.begin(), m_drive.cdText.begin() + 40));
}

// Each row spoils one aspect of a call that would otherwise be accepted, so the expected code can
// be traced to that aspect. After the table, the same handle is closed and tried again.
TEST_F(CdTextRequestTest, CallsOutsideTheOneRequestAreRefused) {
  // The letter is in lower case while the map says 'D', so this open also shows that the case of
  // the letter does not matter.
  const HANDLE drive =
      CreateFileA("\\\\.\\d:", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(drive, INVALID_HANDLE_VALUE);
  CDROM_READ_TOC_EX cdText{};
  cdText.Format = CDROM_READ_TOC_EX_FORMAT_CDTEXT;
  CDROM_READ_TOC_EX fullToc{};
  fullToc.Format = 0x02;
  CDROM_READ_TOC_EX msf = cdText;
  msf.Msf = 1;
  CDROM_READ_TOC_EX session = cdText;
  session.SessionTrack = 1;
  unsigned char out[64];
  DWORD returned = 0;
  // The overlapped row needs just a pointer that is not null, and the address of out serves for
  // that, as the call is expected to be refused for having one.
  OVERLAPPED* overlapped = reinterpret_cast<OVERLAPPED*>(out);
  struct TestCase {
    const char* name;
    HANDLE handle;
    DWORD code;
    CDROM_READ_TOC_EX* request;
    DWORD inSize;
    DWORD outSize;
    DWORD* returned;
    OVERLAPPED* overlapped;
    DWORD expected;
  };
  const TestCase cases[] = {
      {"another request", drive, 0x00024000, &cdText, sizeof cdText, sizeof out, &returned, nullptr,
       ERROR_INVALID_FUNCTION},
      {"another format", drive, IOCTL_CDROM_READ_TOC_EX, &fullToc, sizeof fullToc, sizeof out, &returned, nullptr,
       ERROR_INVALID_PARAMETER},
      {"MSF", drive, IOCTL_CDROM_READ_TOC_EX, &msf, sizeof msf, sizeof out, &returned, nullptr,
       ERROR_INVALID_PARAMETER},
      {"a session", drive, IOCTL_CDROM_READ_TOC_EX, &session, sizeof session, sizeof out, &returned, nullptr,
       ERROR_INVALID_PARAMETER},
      {"no request", drive, IOCTL_CDROM_READ_TOC_EX, nullptr, 0, sizeof out, &returned, nullptr,
       ERROR_INVALID_PARAMETER},
      {"a short request", drive, IOCTL_CDROM_READ_TOC_EX, &cdText, 2, sizeof out, &returned, nullptr,
       ERROR_INVALID_PARAMETER},
      {"no room for the header", drive, IOCTL_CDROM_READ_TOC_EX, &cdText, sizeof cdText, 3, &returned, nullptr,
       ERROR_INVALID_PARAMETER},
      {"no count", drive, IOCTL_CDROM_READ_TOC_EX, &cdText, sizeof cdText, sizeof out, nullptr, nullptr,
       ERROR_INVALID_PARAMETER},
      {"overlapped", drive, IOCTL_CDROM_READ_TOC_EX, &cdText, sizeof cdText, sizeof out, &returned, overlapped,
       ERROR_INVALID_PARAMETER},
      {"a handle never opened", reinterpret_cast<HANDLE>(std::uintptr_t{42}), IOCTL_CDROM_READ_TOC_EX, &cdText,
       sizeof cdText, sizeof out, &returned, nullptr, ERROR_INVALID_HANDLE},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the code first; many neighbouring rows expect the same value, and one left from the
    // row before would otherwise pass for this row's.
    SetLastError(0);
    EXPECT_FALSE(DeviceIoControl(c.handle, c.code, c.request, c.inSize, out, c.outSize, c.returned, c.overlapped));
    EXPECT_EQ(GetLastError(), c.expected);
  }
  // The refusals come from the arguments alone: no packet command may have reached the drive.
  EXPECT_TRUE(m_drive.commands.empty());
  EXPECT_TRUE(CloseHandle(drive));
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(drive)) << "a handle closes once";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // A handle that was closed has to be refused with the same code as one that was never opened, as
  // in the table's last row.
  EXPECT_FALSE(DeviceIoControl(drive, IOCTL_CDROM_READ_TOC_EX, &cdText, sizeof cdText, out, sizeof out, &returned,
                               nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(CdTextRequestTest, TheQChannelsCodesAnswerAsTheSystemsStructures) {
  m_drive.tracks = {{150, false}, {20000, false}};
  m_drive.leadOut = 40000;
  m_drive.mcn = "4988001234567";
  // One code for two tracks: track 2 has none. Its request is still expected to succeed, with
  // Tcval 0 saying that no code is there.
  m_drive.isrcs = {"JPXX01234567"};
  const HANDLE drive =
      CreateFileA("\\\\.\\D:", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(drive, INVALID_HANDLE_VALUE);
  DWORD returned = 0;

  // The format selects both what is asked and which structure comes back. The catalogue number
  // belongs to the whole disc, so its track is 0; the refusals below include a 1 there.
  CDROM_SUB_Q_DATA_FORMAT catalog{IOCTL_CDROM_MEDIA_CATALOG, 0};
  SUB_Q_MEDIA_CATALOG_NUMBER mcn{};
  ASSERT_TRUE(DeviceIoControl(drive, IOCTL_CDROM_READ_Q_CHANNEL, &catalog, sizeof catalog, &mcn, sizeof mcn,
                              &returned, nullptr));
  EXPECT_EQ(returned, sizeof mcn);
  EXPECT_EQ(mcn.FormatCode, IOCTL_CDROM_MEDIA_CATALOG);
  EXPECT_EQ(mcn.Mcval, 1);
  // Takes exactly 13 characters, so the comparison does not depend on a terminator in the byte
  // array.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mcn.MediaCatalog), 13), "4988001234567");

  for (const UCHAR track : {UCHAR{1}, UCHAR{2}}) {
    SCOPED_TRACE(static_cast<int>(track));
    CDROM_SUB_Q_DATA_FORMAT isrcRequest{IOCTL_CDROM_TRACK_ISRC, track};
    // Cleared anew for each track, so the code of track 1 cannot linger in the structure that
    // track 2 is judged by.
    SUB_Q_TRACK_ISRC isrc{};
    ASSERT_TRUE(DeviceIoControl(drive, IOCTL_CDROM_READ_Q_CHANNEL, &isrcRequest, sizeof isrcRequest, &isrc,
                                sizeof isrc, &returned, nullptr));
    EXPECT_EQ(isrc.Track, track);
    EXPECT_EQ(isrc.Tcval, track == 1 ? 1 : 0) << "the second track carries none";
    if (track == 1) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(isrc.TrackIsrc), 12), "JPXX01234567");
    }
  }

  // The rows share one expected error, ERROR_INVALID_PARAMETER, so the table has no column for it.
  // The output buffer is the catalogue structure throughout, also for the ISRC row, since nothing
  // should be written.
  struct TestCase {
    const char* name;
    CDROM_SUB_Q_DATA_FORMAT request;
    DWORD inSize;
    DWORD outSize;
  };
  const TestCase cases[] = {
      {"the current position", {0x01, 0}, sizeof(CDROM_SUB_Q_DATA_FORMAT), sizeof mcn},
      {"a catalogue number of a track", {IOCTL_CDROM_MEDIA_CATALOG, 1}, sizeof(CDROM_SUB_Q_DATA_FORMAT),
       sizeof mcn},
      {"an ISRC of track 0", {IOCTL_CDROM_TRACK_ISRC, 0}, sizeof(CDROM_SUB_Q_DATA_FORMAT), sizeof mcn},
      {"a short request", {IOCTL_CDROM_MEDIA_CATALOG, 0}, 1, sizeof mcn},
      {"no room for the header", {IOCTL_CDROM_MEDIA_CATALOG, 0}, sizeof(CDROM_SUB_Q_DATA_FORMAT), 3},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    // DeviceIoControl takes its input through a pointer to non-const, so the constness of the
    // table has to be cast away.
    EXPECT_FALSE(DeviceIoControl(drive, IOCTL_CDROM_READ_Q_CHANNEL, const_cast<CDROM_SUB_Q_DATA_FORMAT*>(&c.request),
                                 c.inSize, &mcn, c.outSize, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_TRUE(CloseHandle(drive));
}

// Calls CreateFileA directly, because AskForCdText fixes the access and the disposition that two
// of the rows vary.
TEST_F(CdTextRequestTest, OnlyDrivePathsOpenAndOnlyForReading) {
  struct TestCase {
    const char* name;
    const char* path;
    DWORD access;
    DWORD disposition;
    DWORD expected;
  };
  static const TestCase cases[] = {
      {"a root without the device prefix", "D:", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {"a root with a backslash", "\\\\.\\D:\\", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {"a drive not in the map", "\\\\.\\E:", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {"a file", "/etc/passwd", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {"no path", nullptr, GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {"for writing", "\\\\.\\D:", GENERIC_READ | 0x40000000, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {"created", "\\\\.\\D:", GENERIC_READ, 1, ERROR_INVALID_PARAMETER},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(CreateFileA(c.path, c.access, FILE_SHARE_READ, nullptr, c.disposition, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.expected);
  }
  // The two rows that name the mapped drive correctly are refused as well before the device is
  // opened, so the count of opens stays at 0.
  EXPECT_EQ(m_drive.opens, 0);
}

TEST(CdTextOfVirtualDrivesTest, TheCdtFileBesideTheTocFileIsTheAnswer) {
  TocFileDir dir;
  const std::string toc = dir.Write("album.toc", "1 1 20000 150\n");
  // E points at a TOC file that is never written, for the drive without a disc at the end of the
  // test.
  ScopedDriveMap map{DriveMap{{{'D', toc, DriveKind::TocFile}, {'E', dir.Path("none.toc"), DriveKind::TocFile}}, {}}};

  // No `.cdt` file: a disc without CD-Text.
  Answer answer = AskForCdText("\\\\.\\D:");
  EXPECT_EQ(answer.error, 0u);
  EXPECT_EQ(answer.data, (Bytes{0x00, 0x02, 0x00, 0x00}));

  // The file, as it is: the decoder doubts its header, not the drive.
  Bytes lying = CdTextOf(2);
  // The length now reads 0x7F26, or 32550, while the file holds 41 bytes: 4 + 2 * 18, and the
  // stray one added next. Bytes equal to the file prove that the length is neither corrected nor
  // used to cut or pad the answer.
  lying[0] = 0x7F;
  lying.push_back(0xAA);
  // Built from iterators because the header contains zero bytes, at which a string made from a
  // plain char pointer would end.
  dir.Write("album.cdt", std::string(lying.begin(), lying.end()));
  answer = AskForCdText("\\\\.\\D:");
  EXPECT_EQ(answer.error, 0u);
  EXPECT_EQ(answer.data, lying);

  // An empty file: an answer of nothing, not even the header, given as
  // it is (nothing copied from nowhere).
  dir.Write("album.cdt", "");
  // The map and the path are unchanged since the first request, so each new answer shows that the
  // file is looked up again and not remembered.
  answer = AskForCdText("\\\\.\\D:");
  EXPECT_EQ(answer.error, 0u);
  EXPECT_TRUE(answer.data.empty());

  // No TOC file: no disc.
  EXPECT_EQ(AskForCdText("\\\\.\\E:").error, ERROR_NOT_READY);
  EXPECT_EQ(OpenCdromHandleCount(), 0u);
}

TEST(CdTextOfVirtualDrivesTest, TheOpenFailsAsTheCdaudioDevicesOpenDoes) {
  // The TOC file is the drive: one the user may not read refuses the open,
  // and a path that is no regular file is no CD-ROM drive, whatever
  // `.cdt` file lies beside it.
  TocFileDir dir;
  const std::string folder = dir.Path("folder.toc");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string fifo = dir.Path("fifo.toc");
  // A plain open of a FIFO for reading blocks until a writer appears, and none does here, so the
  // open has to avoid waiting.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string locked = dir.Write("locked.toc", "1 1 20000 150\n");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  const std::string loop = dir.Path("loop.toc");
  // Following the link never reaches a file, so the system reports ELOOP, which the errno table
  // below turns into ERROR_FILE_NOT_FOUND.
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  for (const char* name : {"folder.cdt", "fifo.cdt", "locked.cdt", "loop.cdt"}) dir.Write(name, "\x00\x02\x00\x00");
  // Searchable by anyone: only the TOC file's own mode refuses.
  ASSERT_EQ(::chmod(dir.Path("").c_str(), 0755), 0);
  ScopedDriveMap map{DriveMap{{{'D', folder, DriveKind::TocFile},
                               {'E', fifo, DriveKind::TocFile},
                               {'F', locked, DriveKind::TocFile},
                               {'G', loop, DriveKind::TocFile}},
                              {}}};
  struct TestCase {
    const char* name;
    const char* path;
    DWORD expected;
  };
  static const TestCase cases[] = {
      {"a folder", "\\\\.\\D:", ERROR_NOT_SUPPORTED},
      {"a FIFO, which must not hang the open", "\\\\.\\E:", ERROR_NOT_SUPPORTED},
      {"a TOC file of mode 000", "\\\\.\\F:", ERROR_ACCESS_DENIED},
      {"a link to itself", "\\\\.\\G:", ERROR_FILE_NOT_FOUND},
  };
  // Root may read a file of mode 000, so without this the locked row could not fail when the tests
  // run as root. It comes after the files and modes are prepared, and the assertion stops the test
  // if the privilege is still there.
  ScopedUnprivilegedFileAccess user;
  ASSERT_TRUE(ScopedUnprivilegedFileAccess::Unprivileged());
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AskForCdText(c.path).error, c.expected);
  }
  EXPECT_EQ(OpenCdromHandleCount(), 0u);
}

// In these cases the extension is looked for in the last part of the path, in either letter case:
// the dot in /discs.d does not count, and live.2024.toc loses just its .toc. A name without an
// extension gets .cdt appended.
TEST(CdTextOfVirtualDrivesTest, TheCdtFileTakesTheTocFilesNameAndTheExtensionCdt) {
  struct TestCase {
    const char* toc;
    const char* cdt;
  };
  static const TestCase cases[] = {
      {"album.toc", "album.cdt"},
      {"/discs/album.toc", "/discs/album.cdt"},
      {"/discs/live.2024.toc", "/discs/live.2024.cdt"},
      {"/discs.d/album", "/discs.d/album.cdt"},
      {"album.TOC", "album.cdt"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.toc);
    EXPECT_EQ(CdTextPathOfTocFile(c.toc), c.cdt);
  }
}

// An errno of 0 gives ERROR_GEN_FAILURE, not success, so a failure whose cause was lost still
// counts as one. EINVAL gives ERROR_INVALID_FUNCTION here, while the drive test expects
// ERROR_NOT_SUPPORTED when the drive status answers it: the open treats that case apart from this
// table.
TEST(Win32ErrorTest, FromErrno) {
  struct TestCase {
    int error;
    DWORD expected;
  };
  static const TestCase cases[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND},  {ENXIO, ERROR_FILE_NOT_FOUND},     {EACCES, ERROR_ACCESS_DENIED},
      {EPERM, ERROR_ACCESS_DENIED},    {ENOTTY, ERROR_INVALID_FUNCTION},  {EINVAL, ERROR_INVALID_FUNCTION},
      {ENOMEDIUM, ERROR_NOT_READY},    {EBUSY, ERROR_BUSY},               {EIO, ERROR_IO_DEVICE},
      {ETIMEDOUT, ERROR_IO_DEVICE},    {EMFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
      {ENAMETOOLONG, ERROR_FILE_NOT_FOUND}, {ELOOP, ERROR_FILE_NOT_FOUND},
      {EPIPE, ERROR_GEN_FAILURE},      {0, ERROR_GEN_FAILURE},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(Win32ErrorFromErrno(c.error), c.expected);
  }
}

// A result of 0 means the command counts as done, as for a recovered error. Byte 0 without its top
// bit selects the format: 0x70 and 0x71 keep the key in byte 2, 0x72 in byte 1, so {0x72, 0x02,
// 0x3A} has key 2 and is not ready. An unknown format, or data ending before the key, falls back
// to ERROR_IO_DEVICE.
TEST(Win32ErrorTest, FromSense) {
  struct TestCase {
    const char* name;
    Bytes sense;
    DWORD expected;
  };
  const TestCase cases[] = {
      {"no sense", SenseOf(0x0), 0},
      {"recovered error", SenseOf(0x1), 0},
      {"not ready", SenseOf(0x2, 0x3A), ERROR_NOT_READY},
      {"medium error", SenseOf(0x3), ERROR_CRC},
      {"hardware error", SenseOf(0x4), ERROR_IO_DEVICE},
      {"illegal request", SenseOf(0x5, 0x24), ERROR_INVALID_FUNCTION},
      {"unit attention", SenseOf(0x6, 0x28), ERROR_MEDIA_CHANGED},
      {"data protect", SenseOf(0x7), ERROR_ACCESS_DENIED},
      {"aborted command", SenseOf(0xB), ERROR_IO_DEVICE},
      {"deferred, fixed format", {0x71, 0, 0x05}, ERROR_INVALID_FUNCTION},
      {"descriptor format", {0x72, 0x02, 0x3A}, ERROR_NOT_READY},
      {"the valid bit set", {0xF0, 0, 0x03}, ERROR_CRC},
      {"an unknown format", {0x7F, 0, 0x05}, ERROR_IO_DEVICE},
      {"fixed format cut short", {0x70, 0}, ERROR_IO_DEVICE},
      {"one byte", {0x70}, ERROR_IO_DEVICE},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The size goes along with the bytes, which is how data cut short before the key can be told
    // from a key of 0.
    EXPECT_EQ(Win32ErrorFromSense(c.sense.data(), c.sense.size()), c.expected);
  }
}

} // namespace
