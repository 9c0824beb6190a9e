//===- app/console/console_output.h - The command line's output ----------*- C++ -*-===//
//
// The command line's text is UTF-8, as every text inside the program. On
// Linux it is encoded where it leaves, once, into the locale's character
// set (UTF-8, or Shift_JIS as code page 932 under a Shift_JIS locale, or
// Windows-1252), a character the set lacks as "?". On Windows a console
// shows UTF-16, so text for a console is written with WriteConsoleW, and
// text for a file or a pipe in the console's output code page
// (GetConsoleOutputCP) when the program has a console, else as it is.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/system/windows_types.h"

// Writes `text` (UTF-8) to `stream` (stdout or stderr) and flushes it; false
// with errno set when that fails.
bool WriteConsoleText(std::FILE* stream, std::string_view text);

// The output and error streams of the command line, for the code that
// writes through an std::ostream (the settings' complaints, the list of
// matches): streams that write through WriteConsoleText at every flush (the
// error stream at every output, as std::cerr).
class CConsoleStreams {
public:
  CConsoleStreams();
  ~CConsoleStreams();
  CConsoleStreams(const CConsoleStreams&) = delete;
  CConsoleStreams& operator=(const CConsoleStreams&) = delete;

  std::ostream& Out();
  std::ostream& Err();

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// `text` in the ANSI code page `ansiCodePage` as bytes of `consoleCodePage`
// (the console's output code page); as it is when that is 0 (no console)
// or the same code page.
std::string ConsoleBytesFromAnsi(std::string_view text, UINT ansiCodePage, UINT consoleCodePage);

// `utf8` as bytes of `codePage`: what the command line writes under a locale
// whose output wants that code page; a character the code page lacks is "?".
std::string OutputBytesFromUtf8(std::string_view utf8, UINT codePage);

// Leaves the console when it is the program's alone (one opened for it
// because it was started from the Start menu or Explorer, not from a
// console window): the window then runs without one. Nothing on Linux.
void ReleaseOwnConsole();

// On Windows the window's program (brisko.exe, the GUI subsystem) and the
// command line's (brisko.com, the console subsystem, which the shells find
// first for a bare `brisko`) are the same code. Asked for the window, the
// console program starts the window's program beside it with the same
// command line and ends at once, as a window program started from a
// console does: true when it started. False in the window's program, when
// the start failed (the console program then opens the window itself), and
// on Linux.
bool StartWindowProgram();

// The command line in the window's program (brisko.exe typed with options):
// output that no one redirected goes to the console it was started from,
// if any. Nothing in the console program and on Linux.
void UseParentConsole();
