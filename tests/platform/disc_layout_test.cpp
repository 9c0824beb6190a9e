//===- tests/platform/disc_layout_test.cpp --------------------------------===//
#include "platform/mci/disc_layout.h"

#include <gtest/gtest.h>

namespace {

using brisko::platform::DiscLayout;
using brisko::platform::kMaxDiscFrames;
using brisko::platform::PackedMsfFromFrames;
using brisko::platform::ParseTocText;

// Parses the text that describes a disc and packs frame counts into time codes. A TOC line gives
// the first track, the last track, the lead-out and one start frame per track: "1 3 62036 150
// 19157 40795" is tracks 1 to 3 ending at 62036. Lines for data tracks, the MCN and ISRCs may
// follow it but not precede it. The parser returns 0 on success and otherwise tells a text without
// a TOC line from a malformed one.
TEST(TocText, ValidFilesGiveTheirLayout) {
  struct TestCase {
    const char* name;
    const char* text;
    DiscLayout expected;
  };
  const TestCase cases[] = {
      {"one line", "1 3 62036 150 19157 40795", {1, {150, 19157, 40795}, 62036, {}, {}, {}}},
      {"comments, blank lines, CRLF, tabs",
       "# sample\r\n\r\n   \n\t1\t1  40800 40795 \r\n# after\n", {1, {40795}, 40800, {}, {}, {}}},
      {"indented comment", "  # 9 9 9\n1 1 300 150", {1, {150}, 300, {}, {}, {}}},
      {"first track not 1", "3 4 9000 150 4000", {3, {150, 4000}, 9000, {}, {}, {}}},
      {"99 tracks", nullptr, {}},
      {"one-frame track", "1 2 152 150 151", {1, {150, 151}, 152, {}, {}, {}}},
      {"largest packable lead-out", "1 1 1151999 150", {1, {150}, kMaxDiscFrames, {}, {}, {}}},
      {"an enhanced CD's data track", "1 3 62036 150 19157 40795\ndata 3\n",
       {1, {150, 19157, 40795}, 62036, {false, false, true}, {}, {}}},
      {"data tracks by the disc's own numbers, any order, comments between",
       "3 5 9000 150 4000 6000\n# the data\r\n data\t5 3 \r\n", {3, {150, 4000, 6000}, 9000, {true, false, true}, {}, {}}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    DiscLayout expected = c.expected;
    // The 99-track row has no text in the table. Its text and its layout are built side by side
    // below, with starts from 150 to 98150, under the lead-out of 100000.
    if (c.text != nullptr) {
      text = c.text;
    } else {
      text = "1 99 100000";
      expected = {1, {}, 100000, {}, {}, {}};
      for (unsigned i = 0; i < 99; ++i) {
        text += " " + std::to_string(150 + i * 1000);
        expected.trackStarts.push_back(150 + i * 1000);
      }
    }
    DiscLayout layout;
    ASSERT_EQ(ParseTocText(text, layout), 0u);
    EXPECT_EQ(layout, expected);
  }
}

TEST(TocText, CodeLinesGiveTheDiscsMcnAndIsrcs) {
  DiscLayout layout;
  ASSERT_EQ(ParseTocText("3 5 9000 150 4000 6000\ndata 5\n mcn\t4988001234567 \r\n# second\n"
                         "isrc 4 JPXX01234567\nisrc 3 USABC9912345\n",
                         layout),
            0u);
  EXPECT_EQ(layout.mcn, "4988001234567");
  // The isrc lines use the disc's own track numbers, in any order, while the vector starts at the
  // first track: track 3 is at index 0, track 4 at 1. Track 5 has no code and keeps an empty
  // entry.
  EXPECT_EQ(layout.isrcs, (std::vector<std::string>{"USABC9912345", "JPXX01234567", ""}));
  // "data 5" marks index 5 - 3 = 2.
  EXPECT_EQ(layout.dataTracks, (std::vector<bool>{false, false, true}));
}

TEST(TocText, NoTocLineIsAnEmptyDrive) {
  const char* const texts[] = {"", "\n\n", "# only a comment\n", "  \t \r\n#x"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Filled beforehand, so a parser that clears or partly writes its output before failing is
    // noticed.
    DiscLayout layout{1, {150}, 300, {}, {}, {}};
    // Kept apart from MCIERR_BAD_TOC: blank lines and comments mean that no disc is in, not that
    // the file is wrong.
    EXPECT_EQ(ParseTocText(text, layout), MCIERR_DEVICE_NOT_READY);
    EXPECT_EQ(layout, (DiscLayout{1, {150}, 300, {}, {}, {}})) << "a failed parse must not change the layout";
  }
}

TEST(TocText, MalformedFilesAreBadTocs) {
  // The hundred offsets rise from 150 to 99150 and stay below the lead-out, so the number of
  // tracks is the only rule broken.
  std::string tooMany = "1 100 500000";
  for (int i = 0; i < 100; ++i) tooMany += " " + std::to_string(150 + i * 1000);
  // Rows stay close to valid text so that one rule decides. "4O795" and "49880O1234567" hold the
  // letter O for a zero. "98 100" describes three tracks, so it is the number 100 that fails, not
  // the count. The lead-out 1152000 is 256 * 60 * 75, one frame above the largest accepted. The
  // number of twenty nines does not fit in 64 bits and must be refused, not wrapped.
  const struct TestCase {
    const char* name;
    std::string text;
  } cases[] = {
      {"letters", "1 3 62036 150 19157 4O795"},
      {"hex", "1 1 0x100 150"},
      {"negative offset", "1 2 9000 150 -4000"},
      {"plus sign", "1 1 +300 150"},
      {"offsets not increasing", "1 3 62036 150 40795 19157"},
      {"offset repeated", "1 2 62036 150 150"},
      {"lead-out at the last track", "1 2 19157 150 19157"},
      {"lead-out before the last track", "1 2 100 150 19157"},
      {"more offsets than tracks", "1 2 62036 150 19157 40795"},
      {"fewer offsets than tracks", "1 3 62036 150 19157"},
      {"no offsets", "1 1 62036"},
      {"first track 0", "0 1 62036 150 19157"},
      {"last before first", "2 1 62036 150"},
      {"more than 99 tracks", tooMany},
      {"track number past 99", "98 100 9000 150 300 450"},
      {"lead-out past 255 minutes", "1 1 1152000 150"},
      {"number too long to be one", "1 1 99999999999999999999 150"},
      {"two TOC lines", "1 1 300 150\n1 1 300 150\n"},
      {"comment after the numbers", "1 1 300 150 # ok"},
      {"comma separated", "1,1,300,150"},
      {"data line before the TOC line", "data 1\n1 2 9000 150 4000\n"},
      {"data line naming no track", "1 2 9000 150 4000\ndata\n"},
      {"data track the disc lacks", "1 2 9000 150 4000\ndata 3\n"},
      {"data track before the first", "2 3 9000 150 4000\ndata 1\n"},
      {"data track named twice", "1 2 9000 150 4000\ndata 2 2\n"},
      {"two data lines", "1 2 9000 150 4000\ndata 1\ndata 2\n"},
      {"data track not a number", "1 2 9000 150 4000\ndata two\n"},
      {"mcn before the TOC line", "mcn 4988001234567\n1 2 9000 150 4000\n"},
      {"two mcn lines", "1 2 9000 150 4000\nmcn 4988001234567\nmcn 4988001234567\n"},
      {"mcn of 12 digits", "1 2 9000 150 4000\nmcn 498800123456\n"},
      {"mcn not digits", "1 2 9000 150 4000\nmcn 49880O1234567\n"},
      {"mcn without a number", "1 2 9000 150 4000\nmcn\n"},
      {"isrc before the TOC line", "isrc 1 JPXX01234567\n1 2 9000 150 4000\n"},
      {"isrc of a track the disc lacks", "1 2 9000 150 4000\nisrc 3 JPXX01234567\n"},
      {"isrc twice for a track", "1 2 9000 150 4000\nisrc 1 JPXX01234567\nisrc 1 JPXX01234568\n"},
      {"isrc in lower case", "1 2 9000 150 4000\nisrc 1 jpxx01234567\n"},
      {"isrc too long", "1 2 9000 150 4000\nisrc 1 JPXX012345678\n"},
      {"isrc with letters in the year", "1 2 9000 150 4000\nisrc 1 JPXXXA1234567\n"},
      {"isrc without a track", "1 2 9000 150 4000\nisrc JPXX01234567\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    DiscLayout layout;
    EXPECT_EQ(ParseTocText(c.text, layout), MCIERR_BAD_TOC);
  }
}

// There are 75 frames to a second and 60 seconds to a minute: 40795 = 543 * 75 + 70 and 543 = 9 *
// 60 + 3, giving 9:03:70. The minute has one byte, so 255:59:74 is the last value that packs.
TEST(PackedMsf, FramesPackIntoMinuteSecondFrameBytes) {
  struct TestCase {
    DWORD frames;
    int minutes, seconds, frameRest;
  };
  // The pairs 74 and 75, 4499 and 4500 lie on both sides of a carry, into the seconds and into the
  // minutes.
  static const TestCase cases[] = {
      {0, 0, 0, 0},     {150, 0, 2, 0},       {74, 0, 0, 74},        {75, 0, 1, 0},
      {4499, 0, 59, 74}, {4500, 1, 0, 0},     {40795, 9, 3, 70},     {62036, 13, 47, 11},
      {kMaxDiscFrames, 255, 59, 74},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.frames);
    const DWORD msf = PackedMsfFromFrames(c.frames);
    EXPECT_EQ(MCI_MSF_MINUTE(msf), c.minutes);
    EXPECT_EQ(MCI_MSF_SECOND(msf), c.seconds);
    EXPECT_EQ(MCI_MSF_FRAME(msf), c.frameRest);
    // Comparing the whole value as well catches stray bits outside the three bytes that the macros
    // above pick out.
    EXPECT_EQ(msf, MCI_MAKE_MSF(static_cast<BYTE>(c.minutes), static_cast<BYTE>(c.seconds),
                                static_cast<BYTE>(c.frameRest)));
  }
  // Minutes in bits 0-7, seconds in 8-15, frames in 16-23.
  EXPECT_EQ(MCI_MAKE_MSF(9, 3, 70), 0x00460309u);
}

} // namespace
