//===- tests/platform/code_page_test.cpp ----------------------------------===//
#include "platform/system/code_page.h"

#include <gtest/gtest.h>

namespace {

using brisko::platform::CodePageFromCharset;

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

} // namespace
