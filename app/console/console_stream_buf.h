//===- app/console/console_stream_buf.h - A stream buffer over a text sink -*- C++ -*-===//
//
// Collects what is written to an std::ostream and hands it to a sink at
// every flush, whole: a character of a double-byte code page is never cut
// in two between two writes, as a conversion of each piece would need. A
// sink that fails makes the flush fail, and the stream bad, as a failed
// write of std::cout would.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

class CConsoleStreamBuf : public std::streambuf {
public:
  using Sink = std::function<bool(std::string_view text)>;
  explicit CConsoleStreamBuf(Sink sink) : m_sink(std::move(sink)) {}
  ~CConsoleStreamBuf() override { sync(); }

protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

private:
  Sink m_sink;
  std::string m_pending;
};
