//===- app/console/console_streams.cpp - The command line's output streams --------===//
//
// The same on every system: each stream writes through WriteConsoleText,
// which holds what differs.
//
//===----------------------------------------------------------------------===//
#include "app/console/console_output.h"

#include <ostream>

#include "app/console/console_stream_buf.h"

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
