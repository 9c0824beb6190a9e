//===- tests/platform/code_page_test.cpp ----------------------------------===//
#include "platform/system/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using brisko::platform::CodePageFromCharset;
using brisko::platform::CodePageFromEnvironment;
using brisko::platform::IsLeadByteInCodePage;
using brisko::platform::SetACPForTest;

// Forces a code page for one test and gives the environment's back after.
class ScopedACP {
public:
  explicit ScopedACP(UINT codePage) { SetACPForTest(codePage); }
  // Zero hands the choice back to the environment, so scopes must not be nested: the end of an
  // inner one would drop the outer one's page as well.
  ~ScopedACP() { SetACPForTest(0); }
  // A copy's destructor would reset the page while the first object still counts on it.
  ScopedACP(const ScopedACP&) = delete;
  ScopedACP& operator=(const ScopedACP&) = delete;
};

// Case, hyphens and underscores make no difference in these pairs, and the empty name falls to
// 1252 instead of failing.
TEST(CodePage, CharsetNamesMapToCodePages) {
  struct TestCase {
    const char* charset;
    UINT expected;
  };
  const TestCase cases[] = {
      {"UTF-8", CP_UTF8},         {"utf8", CP_UTF8},           {"SHIFT_JIS", CP_SHIFT_JIS},
      {"Shift-JIS", CP_SHIFT_JIS}, {"CP932", CP_SHIFT_JIS},     {"WINDOWS-31J", CP_SHIFT_JIS},
      {"ANSI_X3.4-1968", CP_WINDOWS_1252}, {"ISO-8859-1", CP_WINDOWS_1252}, {"", CP_WINDOWS_1252},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.charset);
    EXPECT_EQ(CodePageFromCharset(c.charset), c.expected);
  }
}

TEST(CodePage, LeadByteRangesOfShiftJis) {
  struct TestCase {
    // An int rather than a BYTE, so that a failure's trace prints a number and not a raw
    // character.
    int byte;
    bool lead;
  };
  // The edges of both lead-byte ranges, and bytes just outside them.
  static const TestCase cases[] = {
      {0x00, false}, {0x41, false}, {0x7F, false}, {0x80, false}, {0x81, true},
      {0x88, true},  {0x9F, true},  {0xA0, false}, {0xB1, false}, {0xDF, false},
      {0xE0, true},  {0xEA, true},  {0xFC, true},  {0xFD, false}, {0xFF, false},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(IsLeadByteInCodePage(CP_SHIFT_JIS, static_cast<BYTE>(c.byte)), c.lead);
    // Both code pages count as having no lead bytes: UTF-8's multi-byte sequences are not
    // double-byte characters in this sense.
    EXPECT_FALSE(IsLeadByteInCodePage(CP_UTF8, static_cast<BYTE>(c.byte)));
    EXPECT_FALSE(IsLeadByteInCodePage(CP_WINDOWS_1252, static_cast<BYTE>(c.byte)));
  }
}

TEST(CodePage, ForcedCodePageDrivesGetACPAndIsDBCSLeadByte) {
  {
    ScopedACP forced{CP_SHIFT_JIS};
    EXPECT_EQ(GetACP(), CP_SHIFT_JIS);
    EXPECT_EQ(IsDBCSLeadByte(0x83), TRUE);
    EXPECT_EQ(IsDBCSLeadByte('A'), FALSE);
  }
  // The first scope has ended here. The expected page is asked for, not written out, since it
  // depends on the environment.
  EXPECT_EQ(GetACP(), CodePageFromEnvironment());
  {
    ScopedACP forced{CP_WINDOWS_1252};
    EXPECT_EQ(IsDBCSLeadByte(0x83), FALSE);
  }
}

// Byte offsets that CharNextA visits from the start of `text` up to its NUL.
std::vector<int> Steps(const std::string& text) {
  // Each entry is the offset after a step, so a full walk ends with the text's length: "\x83\x5C"
  // "a" under Shift_JIS goes from 0 to 2 to 3 and gives {2, 3}.
  std::vector<int> offsets;
  const char* p = text.c_str();
  while (*p != '\0') {
    const char* next = CharNextA(p);
    if (next <= p) break; // a stuck walk would loop forever
    p = next;
    offsets.push_back(static_cast<int>(p - text.c_str()));
  }
  return offsets;
}

TEST(CodePage, CharNextAStepsOverDoubleByteCharactersAndStopsAtNul) {
  struct TestCase {
    const char* name;
    UINT codePage;
    // The literals below are split before an "a" because it is a hex digit and would otherwise be
    // read as part of the \x escape.
    std::string text;
    std::vector<int> steps;
  };
  // "\x83\x5C" is katakana "so" in Shift_JIS: its trail byte is a backslash.
  const TestCase cases[] = {
      {"ascii", CP_SHIFT_JIS, "ab", {1, 2}},
      {"trail byte is a backslash", CP_SHIFT_JIS, "\x83\x5C" "a", {2, 3}},
      {"half-width katakana is single-byte", CP_SHIFT_JIS, "\xB1\xB2", {1, 2}},
      {"second range", CP_SHIFT_JIS, "\xE0\x40\xFC\x40", {2, 4}},
      {"lead byte right before the NUL", CP_SHIFT_JIS, "a\x83", {1, 2}},
      {"same bytes in 1252", CP_WINDOWS_1252, "\x83\x5C" "a", {1, 2, 3}},
      {"utf-8 is walked byte by byte", CP_UTF8, "\xE3\x81\x82", {1, 2, 3}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedACP forced{c.codePage};
    EXPECT_EQ(Steps(c.text), c.steps);
  }
}

TEST(CodePage, CharNextAStaysOnTheNul) {
  ScopedACP forced{CP_SHIFT_JIS};
  // A writable array, so the calls on it pass char*, while the last one passes const char*; both
  // forms must step from the lead byte to the NUL.
  char text[] = "\x83";
  char* end = text + 1;
  EXPECT_EQ(CharNextA(end), end);
  EXPECT_EQ(CharNextA(text), end) << "a lone lead byte must not swallow the NUL";
  const char* constText = text;
  EXPECT_EQ(CharNextA(constText), constText + 1);
}

} // namespace
