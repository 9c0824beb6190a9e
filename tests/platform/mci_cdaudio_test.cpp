//===- tests/platform/mci_cdaudio_test.cpp --------------------------------===//
//
// The cdaudio device's commands, through virtual drives whose TOC files live
// in a temporary folder.
//
//===----------------------------------------------------------------------===//
#include "platform/mci/mmsystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/mci/drive_map.h"
#include "platform/mci/mci_for_test.h"
#include "tests/support/descriptors.h"
#include "tests/platform/toc_file_dir.h"
#ifndef _WIN32
#include "tests/support/unprivileged_file_access.h"
#endif

namespace {

using brisko::platform::DriveKind;
using brisko::platform::DriveMap;
using brisko::platform::OpenMciDeviceCount;
using brisko::platform::ScopedDriveMap;
using brisko::test::OpenDescriptorCount;
using brisko::test::TocFileDir;

// Three tracks at 00:02:00, 04:15:32 and 09:03:70; lead-out 13:47:11.
constexpr const char* kThreeTracks = "# three tracks\n1 3 62036 150 19157 40795\n";

// Opens the cdaudio device on `element`. A null `element` leaves MCI_OPEN_ELEMENT out, so the
// device has to pick the drive itself; an empty string still counts as a name and is sent with the
// flag. `id` is written only on success, so a caller that starts it at 0 still holds 0 after a
// refused open.
MCIERROR OpenDrive(const char* element, MCIDEVICEID& id) {
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "cdaudio";
  open.lpstrElementName = element;
  DWORD flags = MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE;
  if (element != nullptr) flags |= MCI_OPEN_ELEMENT;
  const MCIERROR error = mciSendCommand(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&open));
  if (error == 0) id = open.wDeviceID;
  return error;
}

// Asks one status item. The track count is sent without MCI_TRACK, because the device refuses that
// pair with MCIERR_FLAGS_NOT_COMPATIBLE, and `track` then plays no part in the answer. Every other
// item goes with the flag, so a test of a missing MCI_TRACK has to call mciSendCommand directly.
// `value` changes only when the command succeeds.
MCIERROR Status(MCIDEVICEID id, DWORD item, DWORD track, DWORD_PTR& value) {
  MCI_STATUS_PARMS status{};
  status.dwItem = item;
  status.dwTrack = track;
  const DWORD flags = item == MCI_STATUS_NUMBER_OF_TRACKS ? MCI_STATUS_ITEM : MCI_STATUS_ITEM | MCI_TRACK;
  const MCIERROR error = mciSendCommand(id, MCI_STATUS, flags, reinterpret_cast<DWORD_PTR>(&status));
  if (error == 0) value = status.dwReturn;
  return error;
}

// Sends neither flags nor a record: the device refuses a close that carries MCI_WAIT.
MCIERROR Close(MCIDEVICEID id) { return mciSendCommand(id, MCI_CLOSE, 0, 0); }

// Checks around each test that it gives back the devices and descriptors it took. Each test
// installs its own ScopedDriveMap as a local and closes the ids it opens before it ends.
class CdAudioTest : public testing::Test {
protected:
  // Runs after the members are constructed, so anything m_dir may hold open is already part of the
  // baseline.
  void SetUp() override { m_descriptors = OpenDescriptorCount(); }
  // Runs once the test body's locals are gone. An ASSERT that returns early skips the body's
  // Close, so a first failure can bring a leaked device report with it.
  void TearDown() override {
    EXPECT_EQ(OpenMciDeviceCount(), 0u) << "a device was left open";
    EXPECT_EQ(OpenDescriptorCount(), m_descriptors) << "a descriptor was left open";
  }

  // Maps `letter` to a TOC file holding `text`.
  DriveMap Drive(char letter, const std::string& text) {
    // The letter also names the file, 'D' giving D.toc, so drives with different letters keep
    // separate files, while a second call with the same letter names the same path again. ByPath
    // leaves it to what lies at the path whether a TOC file or a real drive is read.
    return DriveMap{{{letter, m_dir.Write(std::string(1, letter) + ".toc", text), DriveKind::ByPath}}, {}};
  }

  // Destroyed with the fixture, after the test body and TearDown, so the paths in a test's drive
  // map stay present while its devices are open.
  TocFileDir m_dir;
  std::size_t m_descriptors = 0;
};

TEST_F(CdAudioTest, ReportsTrackCountPositionsAndLengths) {
  ScopedDriveMap drives{Drive('D', kThreeTracks)};
  MCIDEVICEID id = 0;
  ASSERT_EQ(OpenDrive("D:", id), 0u);
  // Device 0 is what MCI_OPEN itself is sent to, and other commands refuse it, so an opened device
  // needs another id.
  EXPECT_NE(id, 0u);
  MCI_SET_PARMS set{};
  set.dwTimeFormat = MCI_FORMAT_MSF;
  EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)), 0u);

  DWORD_PTR value = 0;
  ASSERT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS, 0, value), 0u);
  EXPECT_EQ(value, 3u);
  struct TestCase {
    DWORD item;
    DWORD track;
    DWORD expected;
  };
  // Each length is one frame short of the distance to what follows, so that
  // start + length + 1 frame is the next start, and for track 3 the lead-out.
  static const TestCase cases[] = {
      {MCI_STATUS_POSITION, 1, MCI_MAKE_MSF(0, 2, 0)},
      {MCI_STATUS_POSITION, 2, MCI_MAKE_MSF(4, 15, 32)},
      {MCI_STATUS_POSITION, 3, MCI_MAKE_MSF(9, 3, 70)},
      {MCI_STATUS_LENGTH, 1, MCI_MAKE_MSF(4, 13, 31)},  // 19157 - 150 - 1 = 19006
      {MCI_STATUS_LENGTH, 2, MCI_MAKE_MSF(4, 48, 37)},  // 40795 - 19157 - 1 = 21637
      {MCI_STATUS_LENGTH, 3, MCI_MAKE_MSF(4, 43, 15)},  // 62036 - 40795 - 1 = 21240
  };
  // Answers are packed minutes, seconds and frames, at 75 frames a second and 4500 a minute. Track
  // 2 starts at 19157 = 4 * 4500 + 15 * 75 + 32, which is 04:15:32. Track 1's length of 19006 is
  // 04:13:31, and 150 + 19006 + 1 is 19157 again.
  for (const TestCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " track " << c.track);
    ASSERT_EQ(Status(id, c.item, c.track, value), 0u);
    EXPECT_EQ(value, c.expected);
  }
  EXPECT_EQ(Close(id), 0u);
  EXPECT_EQ(Close(id), MCIERR_INVALID_DEVICE_ID) << "a closed id must not stay usable";
}

TEST_F(CdAudioTest, TracksCountFromOneWhateverTheDiscsFirstTrack) {
  // The line gives first track 5, last track 6, the lead-out at 9000 and the two starts. The count
  // is 6 - 5 + 1 = 2, and the device's track 1 is the disc's track 5, at frame 150.
  ScopedDriveMap drives{Drive('D', "5 6 9000 150 4000")};
  MCIDEVICEID id = 0;
  ASSERT_EQ(OpenDrive("D:", id), 0u);
  DWORD_PTR value = 0;
  EXPECT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS, 0, value), 0u);
  EXPECT_EQ(value, 2u);
  // No time format was set on this device, so a packed MSF answer is also expected of a device
  // just opened.
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION, 1, value), 0u);
  EXPECT_EQ(value, MCI_MAKE_MSF(0, 2, 0));
  // 5 is the disc's own number for its first track, but here it lies past the two tracks the
  // device counts.
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION, 5, value), MCIERR_BAD_TRACK_NUMBER);
  Close(id);
}

TEST_F(CdAudioTest, TrackTypesComeFromTheDataLine) {
  // The data line uses the track's number, so "data 3" marks the one starting at 40795. Two audio
  // tracks remain, which keeps the disc from being refused as MCIERR_NOT_AUDIO_DISC.
  ScopedDriveMap drives{Drive('D', "1 3 62036 150 19157 40795\ndata 3\n")};
  MCIDEVICEID id = 0;
  ASSERT_EQ(OpenDrive("D:", id), 0u);
  DWORD_PTR value = 0;
  const DWORD expected[] = {MCI_CDA_TRACK_AUDIO, MCI_CDA_TRACK_AUDIO, MCI_CDA_TRACK_OTHER};
  for (DWORD track = 1; track <= 3; ++track) {
    SCOPED_TRACE(track);
    ASSERT_EQ(Status(id, MCI_CDA_STATUS_TYPE_TRACK, track, value), 0u);
    EXPECT_EQ(value, expected[track - 1]);
  }
  EXPECT_EQ(Status(id, MCI_CDA_STATUS_TYPE_TRACK, 4, value), MCIERR_BAD_TRACK_NUMBER);
  // Sent without the Status helper, which would add MCI_TRACK for this item.
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_CDA_STATUS_TYPE_TRACK;
  EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)),
            MCIERR_MISSING_PARAMETER)
      << "a track's type needs the track";
  Close(id);
  // A file without the line is a disc of audio tracks, as before.
  ScopedDriveMap plain{Drive('E', kThreeTracks)};
  // The map installed last is the one in force, so E: is found although the map with D: is still
  // in scope.
  ASSERT_EQ(OpenDrive("E:", id), 0u);
  ASSERT_EQ(Status(id, MCI_CDA_STATUS_TYPE_TRACK, 3, value), 0u);
  EXPECT_EQ(value, MCI_CDA_TRACK_AUDIO);
  Close(id);
}

TEST_F(CdAudioTest, BadTrackNumbersAreRefused) {
  ScopedDriveMap drives{Drive('D', kThreeTracks)};
  MCIDEVICEID id = 0;
  ASSERT_EQ(OpenDrive("D:", id), 0u);
  // One below the first track, one past the third, the highest number a CD track can have, and the
  // largest DWORD, which would wrap to 0 if one were added and read as -1 if taken as signed.
  for (DWORD track : {0u, 4u, 99u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(track);
    DWORD_PTR value = 12345;
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION, track, value), MCIERR_BAD_TRACK_NUMBER);
    EXPECT_EQ(Status(id, MCI_STATUS_LENGTH, track, value), MCIERR_BAD_TRACK_NUMBER);
    EXPECT_EQ(value, 12345u) << "a failed status must not write its answer";
  }
  Close(id);
}

// Most rows spoil one thing in an otherwise plausible line. In "letters" the last offset holds a
// capital O in place of a zero, and in the lead-out row the lead-out equals the last start, so
// equality already counts as bad.
TEST_F(CdAudioTest, TheDriveDecidesWhatEveryStatusAnswers) {
  // Each drive opens, accepts the time format, and fails the track count
  // with the error that describes its disc, as an empty real drive would.
  const struct TestCase {
    const char* name;
    const char* text; // nullptr: no file at all
    MCIERROR expected;
  } cases[] = {
      {"missing file", nullptr, MCIERR_DEVICE_NOT_READY},
      {"comments only", "# nothing in the drive\n\n", MCIERR_DEVICE_NOT_READY},
      {"letters", "1 3 62036 150 19157 4O795", MCIERR_BAD_TOC},
      {"negative offset", "1 2 62036 150 -19157", MCIERR_BAD_TOC},
      {"offsets not increasing", "1 3 62036 150 40795 19157", MCIERR_BAD_TOC},
      {"lead-out not after the last track", "1 3 40795 150 19157 40795", MCIERR_BAD_TOC},
      {"count not matching the offsets", "1 4 62036 150 19157 40795", MCIERR_BAD_TOC},
      {"100 tracks", "1 100 62036 150", MCIERR_BAD_TOC},
      {"binary junk", "\x01\x02\xFF\n", MCIERR_BAD_TOC},
      {"data tracks only", "1 2 9000 150 4000\ndata 1 2\n", MCIERR_NOT_AUDIO_DISC},
      {"far too long", nullptr, MCIERR_BAD_TOC},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows with null text are told apart by their expected error: MCIERR_DEVICE_NOT_READY keeps
    // this path, where nothing is written, and MCIERR_BAD_TOC gets the long file. That file ends
    // in a line that is good by itself, so its length is what has to fail it.
    std::string path = m_dir.Path("no-such-file.toc");
    if (c.text != nullptr)
      path = m_dir.Write("disc.toc", c.text);
    else if (c.expected == MCIERR_BAD_TOC) // a valid line after 100 kB of comments
      path = m_dir.Write("long.toc", std::string(100 * 1024, '#') + "\n1 1 300 150\n");
    ScopedDriveMap drives{DriveMap{{{'E', path, DriveKind::ByPath}}, {}}};
    MCIDEVICEID id = 0;
    // The open succeeds even with no file at the path; the disc's state shows only in the status
    // answers below.
    ASSERT_EQ(OpenDrive("E:", id), 0u);
    MCI_SET_PARMS set{};
    set.dwTimeFormat = MCI_FORMAT_MSF;
    EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)), 0u);
    DWORD_PTR value = 0;
    EXPECT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS, 0, value), c.expected);
    // Track 1 does not exist on an unreadable disc, yet the disc's error is expected here and not
    // MCIERR_BAD_TRACK_NUMBER.
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION, 1, value), c.expected);
    EXPECT_EQ(Status(id, MCI_STATUS_LENGTH, 1, value), c.expected);
    EXPECT_EQ(Close(id), 0u);
  }
}

#ifndef _WIN32
// Linux only: FIFOs, directory modes and the root user.
TEST_F(CdAudioTest, OpenFailsForDrivesThatCannotBeRead) {
  const std::string directory = m_dir.Path("a-folder");
  ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
  const std::string fifo = m_dir.Path("a-fifo");
  // Nothing ever opens the other end, so a plain blocking open for reading would wait forever.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string locked = m_dir.Write("locked.toc", kThreeTracks);
  // The mode is taken away only after the text has been written.
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);

  DriveMap map;
  map.drives = {{'D', directory, DriveKind::ByPath},
                {'E', fifo, DriveKind::ByPath},
                {'F', "/dev/null", DriveKind::ByPath},
                {'G', locked, DriveKind::ByPath}};
  map.problems = {{"H=", 'H', MCIERR_BAD_DRIVE_ENTRY}};
  ScopedDriveMap drives{map};
  struct TestCase {
    const char* element;
    MCIERROR expected;
  };
  const TestCase cases[] = {
      {"D:", MCIERR_NOT_A_CD_DRIVE},  // a folder
      {"E:", MCIERR_NOT_A_CD_DRIVE},  // a FIFO, which must not hang the open
      {"F:", MCIERR_NOT_A_CD_DRIVE},  // a character device
      {"H:", MCIERR_BAD_DRIVE_ENTRY}, // its BRISKO_DRIVES entry was malformed
      {"I:", MCIERR_NO_SUCH_DRIVE},
      {"", MCIERR_NO_SUCH_DRIVE},
      {"D", MCIERR_NO_SUCH_DRIVE},
      {"/dev/sr0", MCIERR_NO_SUCH_DRIVE},
  };
  // G: is mapped but absent from the table, since its result depends on who opens the file; it is
  // tried at the end.
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.element);
    MCIDEVICEID id = 0;
    EXPECT_EQ(OpenDrive(c.element, id), c.expected);
    if (c.expected == 0) Close(id);
  }
  // A TOC file of mode 000, opened as a user opens it (root reads any file):
  // the folder searchable by anyone, so that only the file's mode refuses.
  ASSERT_EQ(::chmod(m_dir.Path("").c_str(), 0755), 0);
  // Declared after the files, modes and map are set up, and being the last guard made it is the
  // first undone, before the fixture cleans up.
  brisko::test::ScopedUnprivilegedFileAccess user;
  // Stops here if the process still has root's access, under which the file would open whatever
  // its mode.
  ASSERT_TRUE(brisko::test::ScopedUnprivilegedFileAccess::Unprivileged());
  MCIDEVICEID id = 0;
  EXPECT_EQ(OpenDrive("G:", id), MCIERR_ACCESS_DENIED);
}
#endif

TEST_F(CdAudioTest, WithoutAnElementTheFirstDriveOpens) {
  DriveMap map;
  // The discs hold one track and three, so the track count alone tells which drive was opened.
  map.drives = {{'E', m_dir.Write("e.toc", "1 1 300 150"), DriveKind::TocFile},
                {'F', m_dir.Write("f.toc", kThreeTracks), DriveKind::TocFile}};
  {
    ScopedDriveMap drives{map};
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenDrive(nullptr, id), 0u);
    DWORD_PTR value = 0;
    EXPECT_EQ(Status(id, MCI_STATUS_NUMBER_OF_TRACKS, 0, value), 0u);
    EXPECT_EQ(value, 1u) << "E:, the first drive, should have opened";
    Close(id);
  }
  // With no drives at all there is no first one to fall back on, so the same open is refused.
  ScopedDriveMap none{DriveMap{}};
  MCIDEVICEID id = 0;
  EXPECT_EQ(OpenDrive(nullptr, id), MCIERR_NO_SUCH_DRIVE);
}

// Keeps one device open throughout, so that each row sent to it fails for the fault it names and
// not for a bad id.
TEST_F(CdAudioTest, UnknownCommandsFlagsAndRecordsAreRefused) {
  ScopedDriveMap drives{Drive('D', kThreeTracks)};
  MCIDEVICEID id = 0;
  ASSERT_EQ(OpenDrive("D:", id), 0u);

  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "cdaudio";
  open.lpstrElementName = "D:";
  MCI_OPEN_PARMS waveOpen{};
  waveOpen.lpstrDeviceType = "waveaudio";
  MCI_OPEN_PARMS upperOpen{};
  upperOpen.lpstrDeviceType = "CDAudio";
  // Left without a type, for the row that sets MCI_OPEN_TYPE but has nothing behind it. The row
  // without that flag uses the complete `open` record instead, so there the flag alone is at
  // fault.
  MCI_OPEN_PARMS noType{};
  MCI_OPEN_PARMS noElement{};
  noElement.lpstrDeviceType = "cdaudio";
  MCI_SET_PARMS msf{};
  msf.dwTimeFormat = MCI_FORMAT_MSF;
  MCI_SET_PARMS milliseconds{};
  milliseconds.dwTimeFormat = 0;
  MCI_STATUS_PARMS count{};
  count.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
  MCI_STATUS_PARMS position{};
  position.dwItem = MCI_STATUS_POSITION;
  position.dwTrack = 1;
  MCI_STATUS_PARMS length{};
  length.dwItem = MCI_STATUS_LENGTH;
  length.dwTrack = 1;
  MCI_STATUS_PARMS mode{};
  mode.dwItem = 4;
  // A valid track, so that the item is the only thing to refuse.
  mode.dwTrack = 1;
  // Takes its argument by reference, so the address is that of the local record itself; the device
  // writes its answers there.
  auto record = [](auto& parms) { return reinterpret_cast<DWORD_PTR>(&parms); };

  // Not static, unlike the tables of constants in other tests, because the rows hold this run's
  // `id` and the addresses of local records. `id` is the only device open, so `id + 1000` names
  // none.
  const struct TestCase {
    const char* name;
    MCIDEVICEID device;
    UINT message;
    DWORD_PTR flags;
    DWORD_PTR parms;
    MCIERROR expected;
  } cases[] = {
      {"play", id, 0x0806, 0, 0, MCIERR_UNRECOGNIZED_COMMAND},
      {"message 0", id, 0, 0, 0, MCIERR_UNRECOGNIZED_COMMAND},
      {"open with MCI_WAIT", 0, MCI_OPEN, MCI_OPEN_TYPE | MCI_WAIT, record(open), MCIERR_UNRECOGNIZED_FLAG},
      {"open with MCI_NOTIFY", 0, MCI_OPEN, MCI_OPEN_TYPE | MCI_NOTIFY, record(open), MCIERR_UNRECOGNIZED_FLAG},
      {"open without a record", 0, MCI_OPEN, MCI_OPEN_TYPE, 0, MCIERR_NULL_PARAMETER_BLOCK},
      {"open without a type", 0, MCI_OPEN, MCI_OPEN_SHAREABLE, record(open), MCIERR_MISSING_PARAMETER},
      {"open with a null type", 0, MCI_OPEN, MCI_OPEN_TYPE, record(noType), MCIERR_MISSING_PARAMETER},
      {"open another device type", 0, MCI_OPEN, MCI_OPEN_TYPE, record(waveOpen), MCIERR_INVALID_DEVICE_TYPE},
      {"open sent to a device", id, MCI_OPEN, MCI_OPEN_TYPE, record(open), MCIERR_INVALID_DEVICE_ID},
      {"element flag, no element", 0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, record(noElement),
       MCIERR_MISSING_PARAMETER},
      {"set on no device", id + 1000, MCI_SET, MCI_SET_TIME_FORMAT, record(msf), MCIERR_INVALID_DEVICE_ID},
      {"set on device 0", 0, MCI_SET, MCI_SET_TIME_FORMAT, record(msf), MCIERR_INVALID_DEVICE_ID},
      {"set without the flag", id, MCI_SET, 0, record(msf), MCIERR_MISSING_PARAMETER},
      {"set with MCI_WAIT", id, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, record(msf), MCIERR_UNRECOGNIZED_FLAG},
      {"set another time format", id, MCI_SET, MCI_SET_TIME_FORMAT, record(milliseconds),
       MCIERR_BAD_TIME_FORMAT},
      {"set without a record", id, MCI_SET, MCI_SET_TIME_FORMAT, 0, MCIERR_NULL_PARAMETER_BLOCK},
      {"status without the item flag", id, MCI_STATUS, 0, record(count), MCIERR_MISSING_PARAMETER},
      {"status without a record", id, MCI_STATUS, MCI_STATUS_ITEM, 0, MCIERR_NULL_PARAMETER_BLOCK},
      {"status with MCI_NOTIFY", id, MCI_STATUS, MCI_STATUS_ITEM | MCI_NOTIFY, record(count),
       MCIERR_UNRECOGNIZED_FLAG},
      {"track count with MCI_TRACK", id, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK, record(count),
       MCIERR_FLAGS_NOT_COMPATIBLE},
      {"position without MCI_TRACK", id, MCI_STATUS, MCI_STATUS_ITEM, record(position),
       MCIERR_MISSING_PARAMETER},
      {"length without MCI_TRACK", id, MCI_STATUS, MCI_STATUS_ITEM, record(length), MCIERR_MISSING_PARAMETER},
      {"another status item", id, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK, record(mode),
       MCIERR_UNRECOGNIZED_ITEM},
      {"close with a flag", id, MCI_CLOSE, MCI_WAIT, 0, MCIERR_UNRECOGNIZED_FLAG},
      {"close on no device", id + 1000, MCI_CLOSE, 0, 0, MCIERR_INVALID_DEVICE_ID},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mciSendCommand(c.device, c.message, c.flags, c.parms), c.expected);
  }
  // The one device is `id`. A refused open that still made a device would raise the count, and a
  // refused close that still took effect would lower it.
  EXPECT_EQ(OpenMciDeviceCount(), 1u) << "a refused command must not open or close a device";

  // The device type is matched without regard to case, as MCI names are.
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, record(upperOpen)), 0u);
  // The open wrote the new id into the record, and this second device has to be closed as well for
  // TearDown to find none.
  EXPECT_EQ(Close(upperOpen.wDeviceID), 0u);
  EXPECT_EQ(Close(id), 0u);
}

} // namespace
