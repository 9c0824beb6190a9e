//===- app/console/console_output_posix.cpp - The command line's output -----------===//
//
// The one place where the command line's text leaves the program: encoded
// here into the locale's character set, whole, at every write or flush.
//
//===----------------------------------------------------------------------===//
#include "app/console/console_output.h"

#include <cerrno>
#include <cstdio>

#include "platform/system/code_page.h"

bool WriteConsoleText(std::FILE* stream, std::string_view text) {
  const std::string bytes = OutputBytesFromUtf8(text, GetACP());
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  const bool flushed = std::fflush(stream) == 0;
  return written && flushed && std::ferror(stream) == 0;
}

void ReleaseOwnConsole() {}
bool StartWindowProgram() { return false; }
void UseParentConsole() {}
