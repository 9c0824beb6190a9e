//===- tests/afx/ansi_text_test.cpp ---------------------------------------===//
#include "platform/afx/ansi_text.h"

#include <gtest/gtest.h>

#include "platform/system/code_page.h"

namespace {

// In C++20 a u8 literal holds char8_t, which std::string does not accept directly; copying through
// iterators keeps the bytes unchanged.
std::string Utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

#ifdef _WIN32
// Windows decodes the bytes code page 932 leaves undefined its own way: 0x80
// is U+0080, 0xA0 and 0xFD-0xFF private-use characters, a lead byte with
// nothing behind it U+30FB. The conversions are the system's there.
constexpr bool kSystemDecoding = true;
#else
// Here each byte that cannot be decoded becomes one U+FFFD: 0x80 0xA0 x gives two of them and then
// x, and a lead byte at the end gives one.
constexpr bool kSystemDecoding = false;
#endif

TEST(AnsiText, DecodesEachCodePageAndReplacesWhatDoesNotDecode) {
  struct TestCase {
    const char* name;
    UINT codePage;
    std::string ansi;
    std::string utf8;
  };
  // "\xff" is split from "cd" because a hex escape takes in every hex digit that follows, and c
  // and d are hex digits.
  const TestCase cases[] = {
      {"Shift_JIS text", CP_SHIFT_JIS, "\x8e\xe6\x93\xbe", Utf8(u8"取得")},
      {"Shift_JIS bad byte mid-line", CP_SHIFT_JIS, "ab\xff" "cd",
       Utf8(kSystemDecoding ? u8"ab\uF8F3cd" : u8"ab\uFFFDcd")},
      {"Shift_JIS lead byte at the end", CP_SHIFT_JIS, "A\x81", Utf8(kSystemDecoding ? u8"A\u30FB" : u8"A\uFFFD")},
      {"Shift_JIS two bad bytes", CP_SHIFT_JIS, "\x80\xa0x",
       Utf8(kSystemDecoding ? u8"\u0080\uF8F0x" : u8"\uFFFD\uFFFDx")},
      {"UTF-8 text", CP_UTF8, Utf8(u8"取得"), Utf8(u8"取得")},
      {"UTF-8 bad byte mid-line", CP_UTF8, "ab\xff" "cd", Utf8(u8"ab\uFFFDcd")},
      {"1252 accent", CP_WINDOWS_1252, "caf\xe9", Utf8(u8"café")},
      {"empty", CP_SHIFT_JIS, "", ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8FromAnsi(c.ansi, c.codePage), c.utf8);
  }
}

TEST(AnsiText, EncodesEachCodePageWithQuestionMarksForMissingCharacters) {
  struct TestCase {
    const char* name;
    UINT codePage;
    std::string utf8;
    std::string ansi;
  };
  // The replacement is per character, not per UTF-8 byte: é takes two bytes and 取 three, yet each
  // leaves a single question mark.
  const TestCase cases[] = {
      {"Shift_JIS text", CP_SHIFT_JIS, Utf8(u8"取得"), "\x8e\xe6\x93\xbe"},
      {"Shift_JIS lacks e-acute", CP_SHIFT_JIS, Utf8(u8"café!"), "caf?!"},
      {"1252 lacks kanji", CP_WINDOWS_1252, Utf8(u8"a取b"), "a?b"},
      {"UTF-8 unchanged", CP_UTF8, Utf8(u8"取得"), Utf8(u8"取得")},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnsiFromUtf8(c.utf8, c.codePage), c.ansi);
  }
}

// The code page set here outlasts each call, so the order of the steps matters. The same 13
// characters become 26 bytes in Shift_JIS and 39 in UTF-8.
TEST(AnsiText, LiteralsFollowTheCodePageInForce) {
  brisko::platform::SetACPForTest(CP_SHIFT_JIS);
  EXPECT_EQ(AnsiText(u8"情報を取得できませんでした"),
            "\x8f\xee\x95\xf1\x82\xf0\x8e\xe6\x93\xbe\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd");
  // No code page is passed in either direction, so this must run before the switch to CP_UTF8.
  EXPECT_EQ(Utf8FromAnsi(AnsiText(u8"取得")), Utf8(u8"取得"));
  brisko::platform::SetACPForTest(CP_UTF8);
  EXPECT_EQ(AnsiText(u8"情報を取得できませんでした"), Utf8(u8"情報を取得できませんでした"));
  // EXPECT_EQ does not leave the test when it fails, so this line is still reached after a
  // mismatch.
  brisko::platform::SetACPForTest(0);
}

} // namespace
