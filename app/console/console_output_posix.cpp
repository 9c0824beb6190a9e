//===- app/console/console_output_posix.cpp - The command line's output -----------===//
#include "app/console/console_output.h"

#include <cerrno>
#include <iostream>

bool WriteConsoleText(std::FILE* stream, std::string_view text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  const bool flushed = std::fflush(stream) == 0;
  return written && flushed && std::ferror(stream) == 0;
}

struct CConsoleStreams::Impl {};

CConsoleStreams::CConsoleStreams() = default;
CConsoleStreams::~CConsoleStreams() = default;

std::ostream& CConsoleStreams::Out() { return std::cout; }
std::ostream& CConsoleStreams::Err() { return std::cerr; }

void ReleaseOwnConsole() {}
