//===- tests/cddb/text_scan_test.cpp --------------------------------------===//
//
// The scanning pieces under the parsers: number conversions that clamp
// instead of overflowing, the character-aware search and the line cutter.
//
//===----------------------------------------------------------------------===//
#include "cddb/text_scan_p.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cddb/cddb_client.h"

namespace {

using namespace brisko::cddb;

TEST(TextScan, AtoiClampsToThe32BitRange) {
  struct TestCase {
    const char* text;
    std::int32_t expected;
  };
  const TestCase cases[] = {
      {"3822 seconds", 3822},
      {" \t\n-17x", -17},
      {"+5", 5},
      {"", 0},
      {"abc", 0},
      {"- 5", 0},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-2147483649", -2147483647 - 1},
      {"99999999999999999999999999999", 2147483647},
      {"0000000000000000000000000012", 12},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AtoiClamped(c.text), c.expected);
  }
}

TEST(TextScan, ScanHexReadsLikePercentX) {
  struct TestCase {
    const char* text;
    bool converted;
    std::uint32_t expected; // the value stays 0x55 when nothing is converted
  };
  const TestCase cases[] = {
      {"7a0c3f0a", true, 0x7a0c3f0a},
      {"7A0C3F0A,0b0c0d0e", true, 0x7a0c3f0a},
      {"  0x1F", true, 0x1f},
      {"0X1f", true, 0x1f},
      {"0xg", true, 0}, // "0" is the number, "xg" what follows it
      {"-1", true, 0xffffffff},
      {"ffffffff", true, 0xffffffff},
      {"123456789", true, 0xffffffff}, // beyond 32 bits: clamped
      {"zzzzzzzz", false, 0x55},
      {"", false, 0x55},
      {"x12", false, 0x55},
      {"- 1", false, 0x55},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint32_t value = 0x55;
    EXPECT_EQ(ScanHex(c.text, value), c.converted);
    EXPECT_EQ(value, c.expected);
  }
}

TEST(TextScan, FindTextMatchesWholeCharactersOfUtf8) {
  struct TestCase {
    const char* text;
    const char* searched;
    long expected; // offset of the match, -1 for none
  };
  // Decoded Shift_JIS: "テ" (0x83 0x54, whose second byte is "T") is three
  // bytes of UTF-8, none of them ASCII.
  const TestCase cases[] = {
      {"テTITLE0=x", "TTITLE", -1},
      {"テTITLE0=x TTITLE", "TTITLE", 12},
      {"aテITLE", "TITLE", -1},
      {"xmcd", "xmcd", 0},
      {"ソTTITLE", "TTITLE", 3},
      {"x", "", 0},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.text);
    const char* hit = FindText(c.text, c.searched);
    EXPECT_EQ(hit == nullptr ? -1 : hit - c.text, c.expected);
  }
}

// The cutter must give exactly the lines that CutLine gives, step by step.
TEST(TextScan, LineCutterAgreesWithCutLine) {
  const char* const texts[] = {
      "a\r\nb\r\nc",     "a\nb\r\nc\nd", "a\nb\nc",  "a\r\n",   "\r\n\r\n", "",
      "a\r\nb\nc\nd",    "x\n\n\ny",     "one line", "\n",      "a\rb\r\n\r",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(testing::PrintToString(std::string{text}));
    std::vector<std::string> expected;
    std::string byCutLine = text;
    for (char* p = byCutLine.data(); p != nullptr;) {
      char* next = CCddbClient::CutLine(p);
      expected.push_back(p);
      p = next;
    }
    std::vector<std::string> actual;
    std::string byCutter = text;
    CLineCutter lines{byCutter.data()};
    while (char* line = lines.Take()) actual.push_back(line);
    EXPECT_EQ(actual, expected);
  }
  CLineCutter none{nullptr};
  EXPECT_EQ(none.Take(), nullptr);
}

} // namespace
