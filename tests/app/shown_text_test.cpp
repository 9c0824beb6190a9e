//===- tests/app/shown_text_test.cpp - Text from outside as it is shown ---===//
//
// ShownText under each ANSI code page: every character that could act on
// a terminal or reorder the text shows as a space, its neighbours stay,
// Shift_JIS trail bytes are never taken apart from their lead bytes, and
// the cut counts characters, not bytes.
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
  // Each branch puts the length marker and the top bits in the lead byte, then six bits in each
  // byte that follows. Surrogates and values past U+10FFFF are not checked for, so callers must
  // not pass them.
  std::string out;
  if (c < 0x80) {
    // For 0 this appends a real NUL byte, so the string has length 1; the first unsafe range
    // depends on that.
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+009B gives C2 9B: 0x9B >> 6 is 2, and the low six bits are 0x1B.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+2028 gives E2 80 A8.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // U+1F3B5 gives F0 9F 8E B5.
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

class ShownTextTest : public testing::Test {
protected:
  // The forced code page outlives the call that sets it. googletest runs this after a failed test
  // too, so no test's setting leaks into the next.
  void TearDown() override { brisko::platform::SetACPForTest(0); }
};

TEST_F(ShownTextTest, EveryUnsafeCodePointShowsAsASpaceUnderUtf8) {
  brisko::platform::SetACPForTest(CP_UTF8);
  struct Range {
    // Both ends are inclusive, hence the <= in the loop below.
    std::uint32_t first, last;
  };
  // CR and LF have their own rule, checked below with their neighbours.
  const Range unsafe[] = {{0x00, 0x09}, {0x0B, 0x0C}, {0x0E, 0x1F}, {0x7F, 0x9F},
                          {0x2028, 0x202E}, {0x2066, 0x2069}};
  for (const Range& range : unsafe) {
    for (std::uint32_t c = range.first; c <= range.last; ++c) {
      // The trace prints the code point in decimal, so U+2028 appears as 8232.
      SCOPED_TRACE(c);
      // The exact match demands one space per code point, whether it took one, two or three bytes,
      // and that neither neighbour is swallowed.
      EXPECT_EQ(ShownText("a" + Utf8(c) + "b"), "a b");
    }
  }
  // Their neighbours, and the other invisible marks, stay as they are.
  for (const std::uint32_t c : {0x20u, 0x7Eu, 0xA0u, 0xE9u, 0x200Fu, 0x2027u, 0x202Fu, 0x2065u,
                                0x206Au, 0x5915u, 0xFEFFu, 0x1F3B5u}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(ShownText("a" + Utf8(c) + "b"), "a" + Utf8(c) + "b");
  }
}

TEST_F(ShownTextTest, TextIsShownSafelyUnderEachCodePage) {
  struct TestCase {
    const char* name;
    UINT codePage;
    // A std::string, not a pointer, because the NUL row needs its explicit length of 3; a C string
    // would end after the "a".
    std::string text;
    // Bytes in the row's code page, except that Windows-1252 input under CP_UTF8 is expected back
    // converted to UTF-8.
    std::string shown;
  };
  // Some literals are split because a hex escape takes every hex digit after it: "\x9B" "2Jb"
  // unsplit would read 9B2 as one escape. In the first row "d\r\r\ne" yields two spaces, one for
  // the lone CR and one for the CR LF pair. A Shift_JIS lead byte before a control also yields
  // two, since the two bytes form no pair.
  const TestCase cases[] = {
      {"line breaks: CR LF, CR and LF are one space each", CP_UTF8, "a\r\nb\rc\nd\r\r\ne",
       "a b c d  e"},
      {"an escape sequence", CP_UTF8, "Harbour \x1b[31mLights\x1b[0m", "Harbour  [31mLights [0m"},
      {"a NUL byte", CP_UTF8, std::string("a\0b", 3), "a b"},
      {"a right-to-left override", CP_UTF8, "txt.\u202Eexe", "txt. exe"},
      {"C1 as two bytes of UTF-8", CP_UTF8, "a\xC2\x9B" "2Jb", "a 2Jb"},
      {"Latin-1 under UTF-8 is Windows-1252", CP_UTF8, "Bj\xF6rk \x93" "A\x94", "Björk “A”"},
      {"Latin-1 with an escape", CP_UTF8, "Bj\xF6rk\x1b[2J", "Björk [2J"},
      {"undefined Windows-1252 bytes under UTF-8", CP_UTF8, "a\x81" "b\x8D" "c\x9D\xE9",
       "a b c é"},
      {"Shift_JIS: pairs whose trail bytes look like ASCII or C1", CP_SHIFT_JIS,
       "\x83\x5C\x83\x80\x81\x7E\x9F\x9F\x88\x40", "\x83\x5C\x83\x80\x81\x7E\x9F\x9F\x88\x40"},
      {"Shift_JIS: controls and DEL", CP_SHIFT_JIS, "a\x1b[0m\x7f\tb", "a [0m  b"},
      {"Shift_JIS: a lead byte before a control", CP_SHIFT_JIS, "\x81\x1b" "x", "  x"},
      {"Shift_JIS: a lead byte before DEL", CP_SHIFT_JIS, "\x81\x7f", "  "},
      {"Shift_JIS: a lead byte at the end", CP_SHIFT_JIS, "ab\x82", "ab "},
      {"Shift_JIS: 0x80 alone, half-width kana stay", CP_SHIFT_JIS, "\x80\xB1\xDF\xA0",
       " \xB1\xDF\xA0"},
      {"Shift_JIS: CR LF", CP_SHIFT_JIS, "\x89\xC4\r\n\x89\xC4", "\x89\xC4 \x89\xC4"},
      {"Windows-1252: controls and the undefined bytes", CP_WINDOWS_1252,
       "\x01" "a\x81\x8D\x8F\x90\x9D\x7F" "b", " a      b"},
      {"Windows-1252: its printable 0x80 to 0x9F stay", CP_WINDOWS_1252, "\x80\x93\x9F\xE9",
       "\x80\x93\x9F\xE9"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before ShownText is called, as the page changes from row to row.
    brisko::platform::SetACPForTest(c.codePage);
    EXPECT_EQ(ShownText(c.text), c.shown);
  }
}

// The edges of well-formed UTF-8: what is just inside is shown as UTF-8,
// what is just outside (overlong, a surrogate, past U+10FFFF, cut short) as
// Windows-1252.
TEST_F(ShownTextTest, OnlyWellFormedUtf8IsTakenForUtf8) {
  struct TestCase {
    const char* name;
    std::string text;
    std::string shown;
  };
  // In the rows read as Windows-1252, each byte becomes one character: E0 9F BF shows as U+00E0,
  // U+0178, U+00BF. Bytes undefined there, such as 8F, 90 and 81, show as a space, which is why F4
  // 90 80 80 has a gap after its first character.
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
  brisko::platform::SetACPForTest(CP_UTF8);
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownText(c.text), c.shown);
  }
}

// Repeats one character past the limit and compares the result with exactly 100 shown characters,
// so a cut made by bytes, or a mark added at the cut, would fail.
TEST_F(ShownTextTest, TheCutCountsCharacters) {
  struct TestCase {
    const char* name;
    UINT codePage;
    std::string character; // one character in the code page
  };
  const TestCase cases[] = {
      {"ASCII", CP_UTF8, "x"},
      {"three bytes of UTF-8", CP_UTF8, "\xE5\xA4\x95"},
      {"Latin-1 under UTF-8", CP_UTF8, "\xF6"},
      {"a Shift_JIS pair", CP_SHIFT_JIS, "\x83\x80"},
      {"a control", CP_WINDOWS_1252, "\x1b"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    brisko::platform::SetACPForTest(c.codePage);
    std::string text;
    for (int i = 0; i < 150; ++i) text += c.character;
    // What is shown can differ from the input: the control becomes a space, and F6 becomes the two
    // bytes of its UTF-8 form. The expected text is therefore built from the shown form.
    const std::string one = ShownText(c.character);
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += one;
    // For the three-byte row, 450 bytes go in and 300 must come out.
    EXPECT_EQ(ShownText(text, 100), hundred);
    // Two characters are under the limit, so nothing may be dropped.
    EXPECT_EQ(ShownText(c.character + c.character, 100), one + one);
  }
}

} // namespace
