//===- tests/platform/wide_text_win32_test.cpp - UTF-8 and UTF-16 on Windows ===//
//
// The turns every text of the program takes at the system's edge: whole
// both ways (a character beyond the BMP as its surrogate pair), a broken
// sequence as U+FFFD with the rest kept, and into a code page "?" for what
// it lacks, never a look-alike ("ñ" must not become "n").
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <string>

#include "platform/system/wide_text.h"

namespace {

using brisko::platform::CodePageBytesFromWide;
using brisko::platform::Utf8FromWide;
using brisko::platform::WideFromUtf8;

std::string Utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

TEST(WideText, WholeTextsGoBothWays) {
  struct Case {
    const char8_t* utf8;
    const wchar_t* wide;
  };
  const Case cases[] = {
      {u8"", L""},
      {u8"Señor Año", L"Se\u00f1or A\u00f1o"},
      {u8"夏の記憶", L"\u590f\u306e\u8a18\u61b6"},
      {u8"𠮷野家 한국어", L"\U00020BB7\u91ce\u5bb6 \ud55c\uad6d\uc5b4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.utf8));
    EXPECT_EQ(WideFromUtf8(Utf8(c.utf8)), c.wide);
    EXPECT_EQ(Utf8FromWide(c.wide), Utf8(c.utf8));
  }
  EXPECT_EQ(WideFromUtf8(Utf8(u8"𠮷")).size(), 2u) << "a surrogate pair";
}

TEST(WideText, BrokenTextKeepsWhatFollowsTheBreak) {
  // Latin-1 bytes where UTF-8 was due, a sequence cut short, a lone surrogate.
  EXPECT_EQ(WideFromUtf8("Sigr\xfan"), L"Sigr\ufffdn");
  EXPECT_EQ(WideFromUtf8("a\xe5\xa4" "b"), L"a\ufffdb");
  EXPECT_EQ(Utf8FromWide(std::wstring(L"a\xd800" L"b")), "a\xef\xbf\xbd" "b");
}

TEST(WideText, ACodePageGetsQuestionMarksForWhatItLacks) {
  struct Case {
    const wchar_t* wide;
    UINT codePage;
    const char* bytes;
  };
  const Case cases[] = {
      {L"\u590f\u306e\u8a18\u61b6", 932, "\x89\xc4\x82\xcc\x8b\x4c\x89\xaf"},
      {L"Se\u00f1or A\u00f1o", 932, "Se?or A?o"},
      {L"Sigr\u00fan \u2013 \u00e9t\u00e9", 932, "Sigr?n ? ?t?"},
      {L"\uff0f\uff1a", 932, "\x81\x5e\x81\x46"},
      {L"Sigr\u00fan \u590f", 1252, "Sigr\xfan ?"},
      {L"\U00020BB7", 932, "?"},
      {L"Se\u00f1or \u590f", 65001, "Se\xc3\xb1or \xe5\xa4\x8f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.codePage) + ": " + c.bytes);
    EXPECT_EQ(CodePageBytesFromWide(c.wide, c.codePage), c.bytes);
  }
}

} // namespace
