//===- tests/cddb/response_text_test.cpp ----------------------------------===//
//
// The response text helpers, under the single-byte, UTF-8 and Shift_JIS code
// pages. Shift_JIS samples are real bytes: 0x83 0x5C is the katakana "so",
// whose trail byte is the backslash; 0x81 0x40 is the ideographic space.
//
//===----------------------------------------------------------------------===//
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "cddb/cddb_client.h"

namespace {

// A NULL position is reported as -1, any other as its offset into `text`.
long Offset(const char* text, const char* position) {
  return position == nullptr ? -1 : static_cast<long>(position - text);
}

TEST(ResponseText, BodyStartFindsTheTextBehindTheFirstBlankLine) {
  struct TestCase {
    const char* text;
    long expected;
  };
  const TestCase cases[] = {
      {"HTTP/1.0 200 OK\r\nServer: x\r\n\r\n210 OK\r\n", 30},
      {"HTTP/1.0 200 OK\r\n\r\n", 19}, // header ends the text: the NUL, an empty body
      {"HTTP/1.0 200 OK\r\n\r\n\r\n\r\n", 19},
      // A server that ends its lines with LF alone.
      {"HTTP/1.0 200 OK\nServer: x\n\n210 OK\n", 27},
      {"HTTP/1.0 200 OK\n\n", 17},
      {"HTTP/1.0 200 OK\r\n\n210 OK", 18}, // a CR LF header line, then a bare blank line
      // CR LF stays the first choice: a CR LF blank line anywhere wins.
      {"HTTP/1.0 200 OK\n\nX\r\n\r\n210 OK", 22},
      {"HTTP/1.0 200 OK\n210 OK", -1},
      {"HTTP/1.0 200 OK\r\n\r210 OK", -1},
      {"HTTP/1.0 200 OK\r\n", -1},
      {"", -1},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    EXPECT_EQ(Offset(text.data(), CCddbClient::BodyStart(text.data())), c.expected);
  }
  EXPECT_EQ(CCddbClient::BodyStart(nullptr), nullptr);
}

TEST(ResponseText, NextLineAndCutLinePreferCrLfAnywhere) {
  struct TestCase {
    const char* text;
    long next;                // offset of the following line, -1 for none
    const char* lineAfterCut; // the current line once cut
  };
  const TestCase cases[] = {
      {"one\ntwo\r\nthree", 9, "one\ntwo"}, // a later CR LF wins over the bare LF
      {"one\r\ntwo\r\n", 5, "one"},
      {"one\ntwo", 4, "one"},
      {"line\r\n", 6, "line"}, // the following "line" is the terminating NUL
      {"\r\n", 2, ""},
      {"one\rtwo", -1, "one\rtwo"}, // a bare CR is no line break
      {"no break", -1, "no break"},
      {"", -1, ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    EXPECT_EQ(Offset(text.data(), CCddbClient::NextLine(text.data())), c.next);
    EXPECT_EQ(text, c.text) << "NextLine must not write";
    EXPECT_EQ(Offset(text.data(), CCddbClient::CutLine(text.data())), c.next);
    EXPECT_STREQ(text.c_str(), c.lineAfterCut);
  }
  EXPECT_EQ(CCddbClient::NextLine(nullptr), nullptr);
  EXPECT_EQ(CCddbClient::CutLine(nullptr), nullptr);
}

TEST(ResponseText, StatusCodeConvertsTheFirstThreeBytes) {
  struct TestCase {
    const char* text;
    int expected;
  };
  const TestCase cases[] = {
      {"210 Found exact matches", 210},
      {"211", 211},
      {"2a0 odd", 2},  // digits up to the first other byte
      {"abc", 0},      // no digits
      {" 21 x", 21},   // leading white space skipped
      {"-12", -12},    // a sign
      {"21", -1},      // fewer than three bytes
      {"2", -1},
      {"", -1},
      {"2\0" "10", -1}, // the NUL ends the text
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CCddbClient::StatusCode(c.text), c.expected);
  }
  EXPECT_EQ(CCddbClient::StatusCode(nullptr), -1);
}

TEST(ResponseText, CommentTextTakesTheTrimmedTextBehindTheHash) {
  struct TestCase {
    const char* line;
    BOOL ok;
    const char* expected; // the out string; "untouched" when not a comment
  };
  const TestCase cases[] = {
      {"#", TRUE, ""},
      {"#a", TRUE, ""}, // one byte behind the "#" is not enough
      {"# a", TRUE, "a"},
      {"# xmcd", TRUE, "xmcd"},
      {"#\t Track frame offsets: \r", TRUE, "Track frame offsets:"},
      {"#  ", TRUE, ""},
      {" # not", FALSE, "untouched"},
      {"", FALSE, "untouched"},
      {"DISCID=12345678", FALSE, "untouched"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::string text = "untouched";
    EXPECT_EQ(CCddbClient::CommentText(c.line, text), c.ok);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(ResponseText, SplitNameValueNeedsANameAndTwoValueBytes) {
  struct TestCase {
    const char* line;
    BOOL ok;
    const char* name;
    const char* value;
  };
  const TestCase cases[] = {
      {"    current proto: 4", TRUE, "current proto", "4"},
      {"max users:1", FALSE, "old", "old"},        // one byte behind the colon
      {"max users: 1", TRUE, "max users", "1"},
      {"   : 12", TRUE, "", "12"},                // a name of spaces trims to nothing
      {": 12", FALSE, "old", "old"},               // no name at all
      {"url: http://x:80/", TRUE, "url", "http://x:80/"},
      {"  Database entries by category:", FALSE, "old", "old"},
      {"no colon here", FALSE, "old", "old"},
      {"name:", FALSE, "old", "old"},
      {"", FALSE, "old", "old"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::string name = "old";
    std::string value = "old";
    EXPECT_EQ(CCddbClient::SplitNameValue(c.line, name, value), c.ok);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(value, c.value);
  }
}

TEST(ResponseText, SplitKeyValueSplitsAtTheFirstEqualsAndUnescapes) {
  struct TestCase {
    const char* line;
    BOOL ok;
    const char* keyword;
    const char* value;
  };
  const TestCase cases[] = {
      {"DTITLE=", TRUE, "DTITLE", ""},
      {"EXTD=a=b", TRUE, "EXTD", "a=b"},
      {"=value", TRUE, "", "value"},
      {" TTITLE0 = x ", TRUE, " TTITLE0 ", " x "}, // nothing is trimmed
      {"EXTD=one\\ntwo", TRUE, "EXTD", "one\ntwo"},
      {"EXTD=a\\tb", TRUE, "EXTD", "a\tb"},
      // One pass from left to right: an escaped backslash is done with and
      // never joins the byte behind it into a second escape.
      {"EXTD=\\\\n", TRUE, "EXTD", "\\n"},
      {"EXTD=\\\\t", TRUE, "EXTD", "\\t"},
      {"EXTD=D:\\\\tapes\\\\new", TRUE, "EXTD", "D:\\tapes\\new"},
      {"EXTD=\\\\", TRUE, "EXTD", "\\"},
      {"EXTD=\\\\\\", TRUE, "EXTD", "\\\\"}, // the third backslash starts no escape
      {"EXTD=\\\\\\\\", TRUE, "EXTD", "\\\\"},
      {"EXTD=\\\\\\n", TRUE, "EXTD", "\\\n"},
      {"EXTD=\\n\\t\\\\", TRUE, "EXTD", "\n\t\\"},
      // A backslash that starts no escape stays, at the end too.
      {"EXTD=\\x", TRUE, "EXTD", "\\x"},
      {"EXTD=\\N", TRUE, "EXTD", "\\N"},
      {"EXTD=a\\", TRUE, "EXTD", "a\\"},
      {"no equals", FALSE, "old", "old"},
      {"", FALSE, "old", "old"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::string keyword = "old";
    std::string value = "old";
    EXPECT_EQ(CCddbClient::SplitKeyValue(c.line, keyword, value), c.ok);
    EXPECT_EQ(keyword, c.keyword);
    EXPECT_EQ(value, c.value);
  }
}

// Decoded Shift_JIS: "ソ" was 0x83 0x5C, and is now a character with no
// backslash in it, so the escapes behind it read as they are written.
TEST(ResponseText, UnescapingReadsEscapesBehindDecodedJapanese) {
  struct TestCase {
    const char* value;
    const char* expected;
  };
  const TestCase cases[] = {
      {"ソn", "ソn"},
      {"ソt", "ソt"},
      {"ソ\\n", "ソ\n"},
      {"ソ\\\\", "ソ\\"},
      {"a\\nb表", "a\nb表"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.value);
    std::string line = std::string{"TTITLE0="} + c.value;
    std::string keyword;
    std::string value;
    ASSERT_TRUE(CCddbClient::SplitKeyValue(line.c_str(), keyword, value));
    EXPECT_EQ(value, c.expected);
  }
}

TEST(ResponseText, ReplaceAllSearchesAgainFromTheStart) {
  struct TestCase {
    const char* target;
    const char* searched;
    const char* replacement;
    const char* expected;
  };
  const TestCase cases[] = {
      {"aaab", "ab", "b", "b"},      // each replacement forms a new match
      {"xaXbXc", "X", "", "xabc"},
      {"abc", "abcd", "", "abc"},    // longer than the target
      {"abc", "", "z", "abc"},       // nothing to search for
      {"aba", "a", "aa", "aabaa"},  // a replacement holding the searched text is not searched again
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.target);
    std::string target = c.target;
    CCddbClient::ReplaceAll(target, c.searched, c.replacement);
    EXPECT_EQ(target, c.expected);
  }
}

TEST(ResponseText, ReplaceAllIsLinearOnALongRunOfEscapes) {
  // 200 000 backslashes shrink to one; rescanning from the start after each
  // replacement would take minutes here.
  std::string target(200000, '\\');
  CCddbClient::ReplaceAll(target, "\\\\", "\\");
  EXPECT_EQ(target, "\\");
}

TEST(ResponseText, TrimTakesOnlyAsciiWhiteSpace) {
  struct TestCase {
    const char* text;
    const char* expected;
  };
  const TestCase cases[] = {
      {"\t\r\n x y \v\f\r\n", "x y"},
      {"   ", ""},
      {"", ""},
      // The no-break space and the ideographic space are characters.
      {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
      {"\n\xE3\x80\x80x\xE3\x80\x80\t", "\xE3\x80\x80x\xE3\x80\x80"},
      {" ソ表 ", "ソ表"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.text << "]");
    std::string text = c.text;
    CCddbClient::Trim(text);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(ResponseText, CommentTextKeepsTheIdeographicSpace) {
  std::string text;
  ASSERT_TRUE(CCddbClient::CommentText("# \xE3\x80\x80ソ \t", text));
  EXPECT_EQ(text, "\xE3\x80\x80ソ");
}

} // namespace
