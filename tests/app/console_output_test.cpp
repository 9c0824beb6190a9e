//===- tests/app/console_output_test.cpp - The command line's output ------===//
//
// The pieces of the Windows console output that are the same everywhere:
// the stream buffer that hands whole texts to the console writer, and the
// conversion of redirected output to the console's code page.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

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

} // namespace
