//===- tests/app/console_output_test.cpp - The command line's output ------===//
//
// The pieces of the console output that are the same everywhere: the
// stream buffer that hands whole texts to the console writer, the
// conversion of redirected output to the console's code page, and the
// encoding of the command line's UTF-8 for the locale.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "app/console/console_output.h"
#include "app/console/console_stream_buf.h"
#include "platform/system/code_page.h"

namespace {

// A stream over a sink that keeps each text it is handed, or refuses all.
class ConsoleStreamBufTest : public testing::Test {
protected:
  bool m_refuse = false;
  std::vector<std::string> m_written;
  CConsoleStreamBuf m_buffer{[this](std::string_view text) {
    if (m_refuse) return false;
    m_written.emplace_back(text);
    return true;
  }};
  std::ostream m_stream{&m_buffer};
};

// A Shift_JIS character written in two pieces must reach the converter as
// one: converted apart, each half would be a broken character.
TEST_F(ConsoleStreamBufTest, TextGoesOutWholeAtEachFlush) {
  m_stream << "1. \x83" << '\x4E' << "\x83\x8A\x83X\x83}\x83X" << '\n';
  EXPECT_TRUE(m_written.empty());
  m_stream.flush();
  m_stream << "2. x\n" << std::flush;
  m_stream.flush(); // nothing pending: nothing written
  EXPECT_EQ(m_written, (std::vector<std::string>{"1. \x83\x4E\x83\x8A\x83X\x83}\x83X\n", "2. x\n"}));
  EXPECT_TRUE(m_stream.good());
}

TEST_F(ConsoleStreamBufTest, AFailedWriteMakesTheStreamBad) {
  m_refuse = true;
  m_stream << "lost\n";
  EXPECT_TRUE(m_stream.good()); // held, not yet written
  m_stream.flush();
  EXPECT_FALSE(m_stream.good());
}

TEST_F(ConsoleStreamBufTest, AnUnbufferedStreamWritesEachOutput) {
  m_stream.setf(std::ios::unitbuf);
  m_stream << "brisko: " << "one line" << '\n';
  EXPECT_EQ(m_written, (std::vector<std::string>{"brisko: ", "one line", "\n"}));
}

// Redirected output goes out in the console's output code page, so that a
// file written under chcp 65001 holds UTF-8, under chcp 932 Shift_JIS.
TEST(ConsoleOutputTest, RedirectedTextIsInTheConsoleCodePage) {
  struct TestCase {
    const char* name;
    std::string text;
    UINT ansiCodePage;
    UINT consoleCodePage;
    std::string bytes;
  };
  const TestCase cases[] = {
      {"no console: as it is", "\x83\x4E\x83\x8A", CP_SHIFT_JIS, 0, "\x83\x4E\x83\x8A"},
      {"the same code page: as it is", "\x83\x4E\x83\x8A", CP_SHIFT_JIS, CP_SHIFT_JIS,
       "\x83\x4E\x83\x8A"},
      {"Shift_JIS to UTF-8", "\x83\x4E\x83\x8A 1", CP_SHIFT_JIS, CP_UTF8, "クリ 1"},
      {"UTF-8 to Shift_JIS", "クリ", CP_UTF8, CP_SHIFT_JIS, "\x83\x4E\x83\x8A"},
      {"Windows-1252 to UTF-8", "Bj\xF6rk \x93" "A\x94", CP_WINDOWS_1252, CP_UTF8, "Björk “A”"},
      {"what the console cannot show becomes ?", "\x83\x4E", CP_SHIFT_JIS, CP_WINDOWS_1252, "?"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConsoleBytesFromAnsi(c.text, c.ansiCodePage, c.consoleCodePage), c.bytes);
  }
}

// The command line's text is UTF-8 and leaves in the locale's character
// set: every character under UTF-8, under Shift_JIS every character code
// page 932 has and "?" for each it lacks, never a byte of another encoding.
TEST(ConsoleOutputTest, TextLeavesInTheLocalesCharacterSet) {
  struct TestCase {
    const char* name;
    UINT codePage;
    std::string text;
    std::string bytes;
  };
  const TestCase cases[] = {
      {"UTF-8: every character", CP_UTF8, "À la ソ表\n", "À la ソ表\n"},
      {"Shift_JIS: what it has", CP_SHIFT_JIS, "ソ表：夜明け\n", "\x83\x5C\x95\x5C\x81\x46\x96\xE9\x96\xBE\x82\xAF\n"},
      {"Shift_JIS: ? for what it lacks", CP_SHIFT_JIS, "À la Chœur ☕", "? la Ch?ur ?"},
      {"Windows-1252: Latin-1, ? for Japanese", CP_WINDOWS_1252, "Été 夜", "\xC9t\xE9 ?"},
      {"bytes that are not UTF-8 never leave as they are", CP_SHIFT_JIS, "a\x83\x5C", "a?\\"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutputBytesFromUtf8(c.text, c.codePage), c.bytes);
  }
}

#ifndef _WIN32
// The one edge where text leaves: what WriteConsoleText writes, under the
// locale's code page.
TEST(ConsoleOutputTest, WritingEncodesForTheLocale) {
  brisko::platform::SetACPForTest(CP_SHIFT_JIS);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(WriteConsoleText(file, "À ソ\n"));
  std::rewind(file);
  char read[16] = {};
  const std::size_t got = std::fread(read, 1, sizeof read, file);
  std::fclose(file);
  brisko::platform::SetACPForTest(0);
  EXPECT_EQ(std::string(read, got), "? \x83\x5C\n");
}
#endif

} // namespace
