//===- tests/disc/disc_test.cpp -------------------------------------------===//
//
// The disc a lookup reads once: through virtual drives from TOC files, the
// Linux backend over a fake drive, and the frames arithmetic every reader
// of a Toc shares.
//
//===----------------------------------------------------------------------===//
#include "disc/disc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cddb/cddb_client.h"
#include "platform/mci/drive_map.h"
#include "platform/mci/mci_for_test.h"
#ifndef _WIN32 // the fake Linux drive
#include "tests/platform/fake_cdrom_drive.h"
#endif
#include "tests/platform/toc_file_dir.h"

namespace {

using brisko::platform::DriveKind;
using brisko::platform::DriveMap;
using brisko::platform::OpenMciDeviceCount;
using brisko::platform::ScopedDriveMap;
using brisko::test::TocFileDir;

constexpr TrackType A = TrackType::Audio;
constexpr TrackType D = TrackType::Data;

// Takes the track starts in order followed by the lead-out, all in frames, since the last entry of
// a Toc is its lead-out. {150, 300} is thus one track from 0:02:00 with the lead-out at 0:04:00.
Toc TocOfFrames(const std::vector<int>& frames) {
  Toc toc;
  for (const int f : frames) toc.push_back(PositionFromFrames(f));
  return toc;
}

TEST(FramesOf, PositionsAndFramesConvertBothWays) {
  struct TestCase {
    CMsfPosition position;
    std::int64_t frames;
  };
  // There are 75 frames to a second and 4500 to a minute: 13:47:11 is 13 * 4500 + 47 * 75 + 11 =
  // 62036. The pairs 0:59:74 and 1:00:00 sit on either side of a minute's carry.
  const TestCase cases[] = {
      {{0, 0, 0}, 0},        {{0, 2, 0}, 150},       {{0, 0, 74}, 74},         {{0, 59, 74}, 4499},
      {{1, 0, 0}, 4500},     {{9, 3, 70}, 40795},    {{13, 47, 11}, 62036},    {{74, 10, 51}, 333801},
      {{255, 59, 74}, 1151999},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.frames);
    EXPECT_EQ(FramesOf(c.position), c.frames);
    EXPECT_EQ(PositionFromFrames(c.frames), c.position);
  }
  // However made, a position's frames do not overflow.
  EXPECT_EQ(FramesOf(CMsfPosition{0x7fffffff, 59, 74}), std::int64_t{0x7fffffff} * 4500 + 4499);
}

TEST(DiscFields, AnEntryOfTheDiscCountsEveryTrackAndTheRealLeadOut) {
  // An enhanced CD: MusicBrainz leaves its data track out, its CDDB entry
  // (and so the cache's) does not.
  CDisc disc;
  // Twelve positions for eleven tracks: the last one, 333801, is the lead-out and must not turn up
  // among the entry's frame offsets.
  disc.toc = TocOfFrames({150, 12767, 40487, 63225, 93410, 118115, 151865, 184340, 215260, 247455,
                          281735, 333801});
  disc.lastTrack = 11;
  // Track 11 is the data track. It still counts in the ID, the offsets and the length checked
  // below.
  disc.trackTypes.assign(10, A);
  disc.trackTypes.push_back(D);
  CDiscEntry entry;
  entry.m_title = "kept";
  SetDiscFields(disc, entry);
  // The low byte 0x0b is the eleven tracks, and the middle 0x1160 is 4448 seconds: the lead-out at
  // 4450 less the first track's start at 2.
  EXPECT_EQ(entry.m_discId, 0x9e11600bu);
  EXPECT_EQ(entry.m_frameOffsets, (std::vector<std::int32_t>{150, 12767, 40487, 63225, 93410, 118115,
                                                             151865, 184340, 215260, 247455, 281735}));
  // 333801 / 75 is 4450.68, cut to whole seconds. Unlike the length inside the ID, this one keeps
  // the two seconds before track 1.
  EXPECT_EQ(entry.m_discLength, 4450);
  // SetDiscFields fills in only what the disc tells, so an entry that already has a title can be
  // passed to it.
  EXPECT_EQ(entry.m_title, "kept");
  // A Toc without even a lead-out has no last entry to read, so both helpers must answer for it
  // without touching one.
  EXPECT_EQ(TrackFrameOffsets({}), std::vector<std::int32_t>{});
  EXPECT_EQ(LeadOutFrames({}), 0);
}

class ReadDiscTest : public testing::Test {
protected:
  // Runs after the test body's own objects are gone, so it covers failed reads as well as good
  // ones.
  void TearDown() override { EXPECT_EQ(OpenMciDeviceCount(), 0u) << "ReadDisc left the device open"; }

  // Maps D: to a TOC file holding the text. The map has no effect until a ScopedDriveMap puts it
  // in force, and every call uses the same file name, so one test should not hold two of these at
  // once.
  DriveMap Drive(const std::string& text) {
    return DriveMap{{{'D', m_dir.Write("d.toc", text), DriveKind::ByPath}}, {}};
  }

  TocFileDir m_dir;
};

TEST_F(ReadDiscTest, ReadsPositionsTrackNumbersAndTypes) {
  struct TestCase {
    const char* name;
    const char* text;
    std::vector<TrackType> types;
  };
  // The first line gives the first track, the last track, the lead-out and then each track's
  // start, in frames. A "data" line names tracks by the disc's own numbers, so on the disc
  // numbered 4 to 6, "data 6" marks the third type.
  const TestCase cases[] = {
      {"audio tracks", "1 3 62036 150 19157 40795\n", {A, A, A}},
      {"an enhanced CD", "1 3 62036 150 19157 40795\ndata 3\n", {A, A, D}},
      {"a data track first", "1 3 62036 150 19157 40795\ndata 1\n", {D, A, A}},
      {"numbered from 4 on the disc, from 1 here", "4 6 62036 150 19157 40795\ndata 6\n", {A, A, D}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDriveMap drives{Drive(c.text)};
    CDisc disc;
    ASSERT_TRUE(ReadDisc("D:", disc));
    // The positions are the same for all cases, as neither track types nor the disc's own
    // numbering may move them.
    EXPECT_EQ(disc.toc, TocOfFrames({150, 19157, 40795, 62036}));
    // Tracks are renumbered from 1: a disc numbered 4 to 6 also comes out as 1 to 3.
    EXPECT_EQ(disc.firstTrack, 1);
    EXPECT_EQ(disc.lastTrack, 3);
    EXPECT_EQ(disc.trackTypes, c.types);
    // The same positions ReadToc reads, for the CDDB path to hold against.
    CCddbClient client;
    Toc toc;
    ASSERT_EQ(client.ReadToc(toc, "D:"), TRUE);
    EXPECT_EQ(toc, disc.toc);
  }
}

TEST_F(ReadDiscTest, NoDriveNoDiscOrNoAudioReadsNothing) {
  CDisc disc;
  // Makes the disc differ from a fresh one, so the comparison below shows that even a null drive
  // name resets it.
  disc.lastTrack = 7;
  EXPECT_FALSE(ReadDisc(nullptr, disc));
  EXPECT_EQ(disc, CDisc{});
  // In turn: a file without a TOC line, a disc with both tracks marked as data, and a line
  // announcing two tracks but giving one start.
  for (const char* text : {"# no disc\n", "1 2 9000 150 4000\ndata 1 2\n", "1 2 9000 150\n"}) {
    SCOPED_TRACE(text);
    ScopedDriveMap drives{Drive(text)};
    // Refilled on each pass, because the read before has emptied it and a stale disc could not be
    // noticed otherwise.
    disc = AudioDiscFromToc(TocOfFrames({150, 300}));
    EXPECT_FALSE(ReadDisc("D:", disc));
    EXPECT_EQ(disc, CDisc{}) << "a failed read leaves no disc";
  }
}

#ifndef _WIN32
// Linux only: the Linux backend over a fake drive.
TEST_F(ReadDiscTest, AKernelDriveGivesEachTrackOnceAndItsTypeFromTheControlField) {
  brisko::test::FakeCdromDrive drive;
  // The index counts from 0, so 98 is track 99, the only data track. Starts are 3000 frames, or 40
  // seconds, apart.
  for (unsigned track = 0; track < 99; ++track) drive.tracks.push_back({150 + track * 3000, track == 98});
  drive.leadOut = 150 + 99 * 3000;
  brisko::platform::ScopedCdromSystem seam{drive};
  ScopedDriveMap drives{DriveMap{{{'D', "/dev/sr0", DriveKind::CdromDevice}}, {}}};

  // The disc ID's read: 99 positions and a length, one TOC read per open.
  DWORD id = 0;
  ASSERT_EQ(CCddbClient{}.GetDiscId(id, "D:"), TRUE);
  constexpr int kOneRead = 1 + 1 + 1 + 99 + 1; // the open's check, status, header, entries, lead-out
  EXPECT_EQ(drive.ioctls, kOneRead);

  CDisc disc;
  // The drive's ioctl count runs on from the ID's read, so the total expected below is 103 + 103 +
  // 1 + 1 + 98 = 306.
  ASSERT_TRUE(ReadDisc("D:", disc));
  // The types come from the same entries; then the codes: the handle's
  // check, the MCN, one READ SUB-CHANNEL per audio track.
  EXPECT_EQ(drive.ioctls, 2 * kOneRead + 1 + 1 + 98);
  ASSERT_EQ(disc.trackTypes.size(), 99u);
  EXPECT_EQ(disc.trackTypes.front(), A);
  EXPECT_EQ(disc.trackTypes.back(), D);
  // Both paths must see the same positions, or the disc's own ID would differ from the one
  // GetDiscId gives.
  EXPECT_EQ(CCddbClient::ComputeDiscId(disc.toc), id);
}

TEST_F(ReadDiscTest, AKernelDriveGivesItsMcnAndEachAudioTracksIsrc) {
  brisko::test::FakeCdromDrive drive;
  drive.tracks = {{150, false}, {20000, false}, {40000, true}};
  drive.leadOut = 60000;
  drive.mcn = "4988001234567";
  // The data track has a code in the drive too, so an empty third entry in the result can only
  // mean that it was not asked for.
  drive.isrcs = {"JPXX01234567", "", "JPXX09999999"};
  brisko::platform::ScopedCdromSystem seam{drive};
  ScopedDriveMap drives{DriveMap{{{'D', "/dev/sr0", DriveKind::CdromDevice}}, {}}};
  CDisc disc;
  ASSERT_TRUE(ReadDisc("D:", disc));
  EXPECT_EQ(disc.mcn, "4988001234567");
  EXPECT_EQ(disc.isrcs, (std::vector<std::string>{"JPXX01234567", "", ""})) << "a data track is not asked";
  ASSERT_FALSE(drive.commands.empty());
  // The last command is the one for track 2, the last audio track; a query for track 3 would have
  // come after it.
  EXPECT_EQ(drive.commands.back(),
            (std::vector<unsigned char>{0x42, 0, 0x40, 3, 0, 0, 2, 0, 24, 0}));
  EXPECT_EQ(drive.OpenDescriptors(), 0) << "the drive was left open";

  // A drive that refuses READ SUB-CHANNEL and knows no MCN: no codes, the
  // disc read all the same.
  drive.mcn.clear();
  drive.refusals = -1;
  drive.sense = {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x20, 0};
  // The disc still holds the codes of the first read, so this also checks that a new read drops
  // them.
  ASSERT_TRUE(ReadDisc("D:", disc));
  EXPECT_EQ(disc.mcn, "");
  EXPECT_TRUE(disc.isrcs.empty());
}
#endif

TEST_F(ReadDiscTest, ATocFilesCodesAreTheDiscsAsDrivesGiveThem) {
  struct TestCase {
    const char* name;
    const char* text;
    std::string mcn;
    std::vector<std::string> isrcs;
  };
  // The ISRC list has one entry for each track, blank where there is none, or is empty when no
  // track has a code. On the disc numbered 4 to 5, "isrc 5" lands in the second entry.
  const TestCase cases[] = {
      {"none", "1 3 62036 150 19157 40795\n", "", {}},
      {"an MCN and two ISRCs",
       "1 3 62036 150 19157 40795\nmcn 4988001234567\nisrc 1 JPXX01234567\nisrc 3 JPXX01234569\n",
       "4988001234567", {"JPXX01234567", "", "JPXX01234569"}},
      {"by the disc's own numbers", "4 5 62036 150 19157\nisrc 5 USABC9912345\n", "", {"", "USABC9912345"}},
      {"an all-zero MCN is none", "1 2 62036 150 19157\nmcn 0000000000000\n", "", {}},
      {"one ISRC on every track is none",
       "1 3 62036 150 19157 40795\nisrc 1 JPXX01234567\nisrc 2 JPXX01234567\nisrc 3 JPXX01234567\n", "", {}},
      {"a data track's ISRC is not asked",
       "1 2 62036 150 19157\ndata 2\nisrc 2 JPXX01234567\n", "", {}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDriveMap drives{Drive(c.text)};
    CDisc disc;
    ASSERT_TRUE(ReadDisc("D:", disc));
    EXPECT_EQ(disc.mcn, c.mcn);
    EXPECT_EQ(disc.isrcs, c.isrcs);
  }
  EXPECT_EQ(brisko::platform::OpenCdromHandleCount(), 0u) << "the drive was left open";
}

TEST(DiscCodes, WhatDrivesAnswerThatIsNoCodeIsNone) {
  struct TestCase {
    const char* name;
    std::string mcn;
    std::vector<std::string> isrcs;
    std::string mcnKept;
    std::vector<std::string> isrcsKept;
  };
  // A code shared by all tracks is dropped only when there are at least two of them, so a lone
  // track keeps its own and two equal codes out of three stay. A malformed ISRC is blanked in
  // place, which keeps later codes at their track's index; once all are blank the list becomes
  // empty.
  const TestCase cases[] = {
      {"codes kept", "0602517484078", {"GBUM70800001", "GBUM70800002"}, "0602517484078",
       {"GBUM70800001", "GBUM70800002"}},
      {"all-zero MCN", "0000000000000", {}, "", {}},
      {"MCN too short", "602517484078", {}, "", {}},
      {"MCN not digits", "06025174840A8", {}, "", {}},
      {"repeated on both tracks", "", {"GBUM70800001", "GBUM70800001"}, "", {}},
      {"repeated on two of three", "", {"GBUM70800001", "GBUM70800001", "GBUM70800003"}, "",
       {"GBUM70800001", "GBUM70800001", "GBUM70800003"}},
      {"one track alone keeps its own", "", {"GBUM70800001"}, "", {"GBUM70800001"}},
      {"no code left", "", {"", "", ""}, "", {}},
      {"an ISRC of the wrong shape", "", {"gbum70800001", "GBUM7080000X", "GBUM70800003"}, "",
       {"", "", "GBUM70800003"}},
      {"zeros for an ISRC", "", {std::string(12, '\0'), ""}, "", {}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDisc disc;
    disc.mcn = c.mcn;
    disc.isrcs = c.isrcs;
    // Works on the disc in place and needs no Toc: the number of tracks it judges by is the length
    // of the ISRC list.
    NormalizeDiscCodes(disc);
    EXPECT_EQ(disc.mcn, c.mcnKept);
    EXPECT_EQ(disc.isrcs, c.isrcsKept);
  }
}

} // namespace
