//===- app/console/console_stream_buf.cpp - A stream buffer over a text sink ------===//
#include "app/console/console_stream_buf.h"

// Gathers characters in m_pending: no put area is set, so single ones arrive through overflow and
// runs through xsputn, and only sync empties it.
CConsoleStreamBuf::int_type CConsoleStreamBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  m_pending += traits_type::to_char_type(c);
  return c;
}

std::streamsize CConsoleStreamBuf::xsputn(const char* text, std::streamsize count) {
  m_pending.append(text, static_cast<std::size_t>(count));
  return count;
}

int CConsoleStreamBuf::sync() {
  if (m_pending.empty()) return 0;
  const bool written = m_sink(m_pending);
  // Cleared even when the sink failed, so the next flush does not send the same text again.
  m_pending.clear();
  return written ? 0 : -1;
}
