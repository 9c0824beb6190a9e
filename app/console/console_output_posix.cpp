//===- app/console/console_output_posix.cpp - The command line's output -----------===//
//
// The one place where the command line's text leaves the program: encoded
// here into the locale's character set, whole, at every write or flush.
//
//===----------------------------------------------------------------------===//
#include "app/console/console_output.h"

#include <cerrno>
#include <iostream>
#include <ostream>

#include "app/console/console_stream_buf.h"
#include "platform/system/code_page.h"

bool WriteConsoleText(std::FILE* stream, std::string_view text) {
  const std::string bytes = OutputBytesFromUtf8(text, GetACP());
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  const bool flushed = std::fflush(stream) == 0;
  return written && flushed && std::ferror(stream) == 0;
}

struct CConsoleStreams::Impl {
  CConsoleStreamBuf outBuffer{[](std::string_view text) { return WriteConsoleText(stdout, text); }};
  CConsoleStreamBuf errBuffer{[](std::string_view text) { return WriteConsoleText(stderr, text); }};
  std::ostream out{&outBuffer};
  std::ostream err{&errBuffer};
  Impl() { err.setf(std::ios::unitbuf); }
};

CConsoleStreams::CConsoleStreams() : m_impl(std::make_unique<Impl>()) {}
CConsoleStreams::~CConsoleStreams() {
  m_impl->out.flush();
  m_impl->err.flush();
}

std::ostream& CConsoleStreams::Out() { return m_impl->out; }
std::ostream& CConsoleStreams::Err() { return m_impl->err; }

void ReleaseOwnConsole() {}
bool StartWindowProgram() { return false; }
void UseParentConsole() {}
