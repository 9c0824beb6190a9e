//===- cddb/receive_response.cpp - Collecting one response ---------------===//
//
// This file implements ReceiveResponse: it waits for the connected socket
// to become readable (up to 250 ms at a time, through select, so that data
// is read the moment it arrives), grows the response buffer as data comes
// in, and stops at the terminator, early at a single-line CDDB answer when
// asked to, at the peer's close, or after more than m_timeout ms without
// data.
//
// Servers that end their lines with LF alone are understood too: the
// terminator with each CR LF as a bare LF ("\n.\n") ends a response, and
// "\n\n" ends the HTTP header. CR LF stays the first choice: where both
// forms have arrived, the CR LF one counts.
//
// Every pass keeps the text searchable as a NUL-terminated string, so a
// zero byte in the data ends the text for all searches. The searches pick
// up where the last pass left off (the terminator and the header end may
// straddle two reads), which keeps a large response linear in its size.
//
//===----------------------------------------------------------------------===//
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "cddb/cddb_client.h"
#include "cddb/client_socket.h"
#include "cddb/response_buffer.h"
#include "platform/system/last_error.h"
#include "platform/system/tick_clock.h"
#include "platform/winsock/winsock.h"

namespace {

// A response longer than this fails, however its bytes arrive, so that a
// broken or hostile server cannot make the client take all memory.
constexpr std::size_t kMaxResponseBytes = 1024 * 1024;

// The longest single wait for data.
constexpr DWORD kIdleWaitMs = 250;

constexpr std::size_t kNone = std::string_view::npos;

// Where to resume a search for a needle of `needleLength` bytes in a text
// that has grown to `length` bytes: a match may have begun in the part
// already searched.
std::size_t ResumeAt(std::size_t length, std::size_t needleLength) {
  return length >= needleLength ? length - (needleLength - 1) : 0;
}

// The terminator as a server that ends its lines with LF alone sends it;
// empty when it holds no CR LF.
std::string BareLfForm(std::string_view terminator) {
  std::string form;
  for (std::size_t i = 0; i < terminator.size(); ++i) {
    if (terminator[i] == '\r' && i + 1 < terminator.size() && terminator[i + 1] == '\n') continue;
    form += terminator[i];
  }
  return form.size() == terminator.size() ? std::string{} : form;
}

// The first occurrence of `needle` in a growing text, searched only in
// what is new since the last call.
class CGrowingSearch {
public:
  explicit CGrowingSearch(std::string_view needle) : m_needle{needle} {}

  // The position of the first match in `text` (the text so far), or kNone.
  std::size_t Find(std::string_view text) {
    if (m_found == kNone && !m_needle.empty()) {
      m_found = text.find(m_needle, m_scan);
      m_scan = ResumeAt(text.size(), m_needle.size());
    }
    return m_found;
  }

  // The position behind the first match, or kNone.
  std::size_t End(std::string_view text) {
    const std::size_t at = Find(text);
    return at == kNone ? kNone : at + m_needle.size();
  }

  std::size_t Length() const { return m_needle.size(); }

private:
  std::string_view m_needle;
  std::size_t m_scan = 0;
  std::size_t m_found = kNone;
};

} // namespace

BOOL CCddbClient::ReceiveResponse(CClientSocket& socket, char* buffer, int capacity,
                                  const char* terminator, CResponseBuffer& holder, int increment,
                                  BOOL singleLine) {
  // A step of zero or less would never make room for data.
  if (increment <= 0 || terminator == nullptr) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  const std::string bareLfTerminator = BareLfForm(terminator);
  CGrowingSearch crLfEnd{terminator};
  CGrowingSearch lfEnd{bareLfTerminator};
  CGrowingSearch crLfHeaderEnd{"\r\n\r\n"};
  CGrowingSearch lfHeaderEnd{"\n\n"};

  char* current = buffer;
  std::size_t limit = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
  std::size_t used = 0;
  // The text is the bytes before the first zero byte received (all of
  // them while none has come).
  std::size_t textLength = 0;
  bool zeroSeen = false;
  std::size_t bodyOffset = kNone; // where the body starts, once the header end is there
  std::size_t lineScan = 0;
  std::size_t firstLineEnd = kNone; // behind the body's first line feed
  bool goOn = true;
  DWORD mark = GetTickCount();

  // The text so far into m_lastResponse, as the failures leave it.
  const auto keepText = [&](bool evenWhenNothingCame) {
    if (used > 0 || evenWhenNothingCame)
      m_lastResponse.assign(current != nullptr ? current : "", current != nullptr ? textLength : 0);
    if (used > 0 && current != nullptr) KeepStatusLines(current, FALSE);
    m_lastError = 0;
  };
  const auto tooLong = [&] {
    keepText(false);
    m_lastExchangeEnd = CddbExchangeEnd::TooLarge;
    WSASetLastError(WSAENOBUFS);
    return FALSE;
  };

  for (;;) {
    if (!goOn) return TRUE; // the single-line answer, left uncut

    // Unsigned 32-bit difference: the tick counter's wrap does no harm.
    // Exactly m_timeout ms without data is not yet a time-out.
    const DWORD idle = static_cast<DWORD>(GetTickCount() - mark);
    if (idle > m_timeout) {
      keepText(false);
      m_lastExchangeEnd = CddbExchangeEnd::TimedOut;
      WSASetLastError(WSAETIMEDOUT);
      return FALSE;
    }

    BOOL readable = FALSE;
    if (!socket.IsReadable(readable)) {
      keepText(false); // select's code stays
      return FALSE;
    }
    if (!readable) {
      // Wait for data, but no longer than it takes the time-out to strike,
      // then check the time again: data that comes later than m_timeout ms
      // after the last byte comes too late.
      const std::uint64_t untilTimeOut = static_cast<std::uint64_t>(m_timeout) - idle + 1;
      const DWORD wait = static_cast<DWORD>(std::min<std::uint64_t>(kIdleWaitMs, untilTimeOut));
      if (!socket.IsReadable(readable, wait)) {
        keepText(false);
        return FALSE;
      }
      continue;
    }

    // The last byte of the buffer stays free for the terminating zero. With
    // no buffer yet nothing is offered; that read creates the first buffer.
    const std::size_t want = limit > used + 1 ? limit - used - 1 : 0;
    const int n = socket.Receive(current != nullptr ? current + used : nullptr,
                                 static_cast<int>(want));
    if (n == SOCKET_ERROR) {
      keepText(true); // recv's code stays
      return FALSE;
    }
    if (n > 0) {
      mark = GetTickCount();
      if (!zeroSeen) {
        const void* zero = std::memchr(current + used, '\0', static_cast<std::size_t>(n));
        zeroSeen = zero != nullptr;
        textLength = zeroSeen ? static_cast<std::size_t>(static_cast<const char*>(zero) - current)
                              : used + static_cast<std::size_t>(n);
      }
      used += static_cast<std::size_t>(n);
    }
    // Nothing came although there was room: the peer has closed.
    const bool closed = n == 0 && want > 0;

    if (current != nullptr && used < limit) current[used] = '\0';

    if (static_cast<std::size_t>(n) == want) {
      // The read filled all the space offered: one step larger, the text
      // carried over.
      const std::size_t grown = limit + static_cast<std::size_t>(increment);
      holder.Grow(grown, current, current != nullptr ? textLength : 0);
      current = holder.Data();
      limit = grown;
    }
    const std::string_view text =
        current != nullptr ? std::string_view{current, textLength} : std::string_view{};

    // A query may be answered by a single line: once the first line of the
    // body is complete (or the peer has closed), a code outside 210..219
    // (whose data would follow in lines up to the terminator) ends the read
    // after this pass. Fewer than three characters give -1 and end it too.
    if (singleLine && !text.empty()) {
      std::size_t body = crLfHeaderEnd.End(text);
      if (body == kNone) body = lfHeaderEnd.End(text);
      if (body != bodyOffset) {
        // The header end is new (or a CR LF one has come after a bare one).
        bodyOffset = body;
        lineScan = body;
        firstLineEnd = kNone;
      }
      if (bodyOffset != kNone && firstLineEnd == kNone) {
        const std::size_t lf = text.find('\n', lineScan);
        if (lf != kNone) firstLineEnd = lf + 1;
        lineScan = text.size();
      }
      if (bodyOffset != kNone && (firstLineEnd != kNone || closed)) {
        const int code = StatusCode(current + bodyOffset);
        if (code < 210 || code > 219) {
          goOn = false;
          if ((firstLineEnd != kNone ? firstLineEnd : used) > kMaxResponseBytes) return tooLong();
        }
      }
    }

    // The end of the data: the terminator as given, else its bare-LF form.
    CGrowingSearch* found = nullptr;
    if (crLfEnd.Find(text) != kNone) found = &crLfEnd;
    else if (lfEnd.Find(text) != kNone) found = &lfEnd;
    if (found != nullptr) {
      if (found->End(text) > kMaxResponseBytes) return tooLong();
      // Written at the end of all bytes received, not at the match: this
      // removes the terminator when it came last.
      current[used - found->Length()] = '\0';
      return TRUE;
    }

    // Whatever comes next, a response already this long is too long.
    if (goOn && used > kMaxResponseBytes) return tooLong();
    if (goOn && closed) {
      // Closed before the response was complete: nothing more can come, so
      // the read ends now, as the time-out would end it (with its code),
      // though not for the same reason.
      keepText(false);
      m_lastExchangeEnd = CddbExchangeEnd::ClosedEarly;
      WSASetLastError(WSAETIMEDOUT);
      return FALSE;
    }
  }
}
