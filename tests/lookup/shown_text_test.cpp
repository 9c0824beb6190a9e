//===- tests/lookup/shown_text_test.cpp - Text from outside as it is shown --===//
//
// ShownText: every character that could act on a terminal or reorder or
// hide the text shows as a space, its neighbours stay, and the cut counts
// characters, not bytes; the same under every output code page.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lookup/shown_text.h"
#include "platform/system/code_page.h"

namespace {

// A code point in UTF-8.
std::string Utf8(std::uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Every locale shows the same: text is UTF-8 inside the program, whatever
// the locale's output encoding.
class ShownTextTest : public testing::TestWithParam<UINT> {
protected:
  void SetUp() override { brisko::platform::SetACPForTest(GetParam()); }
  void TearDown() override { brisko::platform::SetACPForTest(0); }
};

TEST_P(ShownTextTest, EveryUnsafeCodePointShowsAsASpace) {
  struct Range {
    std::uint32_t first, last;
  };
  // CR and LF have their own rule, checked below with their neighbours.
  const Range unsafe[] = {{0x00, 0x09}, {0x0B, 0x0C}, {0x0E, 0x1F}, {0x7F, 0x9F},
                          {0x061C, 0x061C}, {0x200E, 0x200F}, {0x2028, 0x202E},
                          {0x2066, 0x2069}, {0xFEFF, 0xFEFF}};
  for (const Range& range : unsafe) {
    for (std::uint32_t c = range.first; c <= range.last; ++c) {
      SCOPED_TRACE(c);
      EXPECT_EQ(ShownText("a" + Utf8(c) + "b"), "a b");
    }
  }
  // Their neighbours stay as they are.
  for (const std::uint32_t c : {0x20u, 0x7Eu, 0xA0u, 0xE9u, 0x061Bu, 0x061Du, 0x200Du, 0x2010u,
                                0x2027u, 0x202Fu, 0x2065u, 0x206Au, 0x5915u, 0xFEFEu, 0xFF61u,
                                0x1F3B5u}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(ShownText("a" + Utf8(c) + "b"), "a" + Utf8(c) + "b");
  }
}

TEST_P(ShownTextTest, TextIsShownSafely) {
  struct TestCase {
    const char* name;
    std::string text;
    std::string shown;
  };
  const TestCase cases[] = {
      {"line breaks: CR LF, CR and LF are one space each", "a\r\nb\rc\nd\r\r\ne", "a b c d  e"},
      {"an escape sequence", "Harbour \x1b[31mLights\x1b[0m", "Harbour  [31mLights [0m"},
      {"a NUL byte", std::string("a\0b", 3), "a b"},
      {"a right-to-left override", "txt.\u202Eexe", "txt. exe"},
      {"a right-to-left mark and a byte order mark", "\uFEFFabc\u200F.txt", " abc .txt"},
      {"C1 as two bytes of UTF-8", "a\xC2\x9B" "2Jb", "a 2Jb"},
      // Decoded Shift_JIS: ソ and 表 (second byte 0x5C), half-width katakana.
      {"Japanese text stays whole", "ソ表\\ｶﾀｶﾅ夜明け", "ソ表\\ｶﾀｶﾅ夜明け"},
      {"Latin-1 that reached here undecoded is Windows-1252", "Bj\xF6rk \x93" "A\x94", "Björk “A”"},
      {"Latin-1 with an escape", "Bj\xF6rk\x1b[2J", "Björk [2J"},
      {"undefined Windows-1252 bytes", "a\x81" "b\x8D" "c\x9D\xE9", "a b c é"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownText(c.text), c.shown);
  }
}

// The edges of well-formed UTF-8: what is just inside is shown as UTF-8,
// what is just outside (overlong, a surrogate, past U+10FFFF, cut short) as
// Windows-1252.
TEST_P(ShownTextTest, OnlyWellFormedUtf8IsTakenForUtf8) {
  struct TestCase {
    const char* name;
    std::string text;
    std::string shown;
  };
  const TestCase cases[] = {
      {"U+0080, the first of two bytes", "\xC2\x80", " "},
      {"U+07FF and U+0800", "\xDF\xBF\xE0\xA0\x80", "\xDF\xBF\xE0\xA0\x80"},
      {"U+D7FF and U+E000 around the surrogates", "\xED\x9F\xBF\xEE\x80\x80",
       "\xED\x9F\xBF\xEE\x80\x80"},
      {"U+10000 and U+10FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {"an overlong slash of two bytes", "\xC0\xAF", "\u00C0\u00AF"},
      {"an overlong U+07FF of three bytes", "\xE0\x9F\xBF", "\u00E0\u0178\u00BF"},
      {"a surrogate", "\xED\xA0\x80", "\u00ED\u00A0\u20AC"},
      {"an overlong of four bytes", "\xF0\x8F\xBF\xBF", "\u00F0 \u00BF\u00BF"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\u00F4 \u20AC\u20AC"},
      {"a lead byte past F4", "\xF5\x80\x80\x80", "\u00F5\u20AC\u20AC\u20AC"},
      {"a character cut short at the end", "a\xE3\x81", "a\u00E3 "},
      {"a continuation byte alone", "a\x80" "b", "a\u20AC" "b"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownText(c.text), c.shown);
  }
}

TEST_P(ShownTextTest, TheCutCountsCharacters) {
  struct TestCase {
    const char* name;
    std::string character; // one character
  };
  const TestCase cases[] = {
      {"ASCII", "x"},
      {"three bytes of UTF-8", "\xE5\xA4\x95"},
      {"four bytes of UTF-8", "\xF0\x9F\x8E\xB5"},
      {"Latin-1 undecoded", "\xF6"},
      {"a control", "\x1b"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (int i = 0; i < 150; ++i) text += c.character;
    const std::string one = ShownText(c.character);
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += one;
    EXPECT_EQ(ShownText(text, 100), hundred);
    EXPECT_EQ(ShownText(c.character + c.character, 100), one + one);
  }
}

INSTANTIATE_TEST_SUITE_P(OutputCodePages, ShownTextTest,
                         testing::Values(CP_UTF8, CP_SHIFT_JIS, CP_WINDOWS_1252));

} // namespace
