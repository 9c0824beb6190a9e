//===- cddb/receive_response.cpp - Collecting one response ---------------===//
//
// This file implements ReceiveResponse: it polls the connected socket
// without blocking, sleeps 250 ms while nothing has arrived, grows the
// response buffer as data comes in, and stops at the terminator, early at
// a single-line CDDB answer when asked to, or after more than m_timeout ms
// without data.
//
// Every pass keeps the text searchable as a NUL-terminated string, so a
// zero byte in the data ends the text for all searches. The searches pick
// up where the last pass left off (the terminator and the header end may
// straddle two reads), which keeps a large response linear in its size.
//
//===----------------------------------------------------------------------===//
#include <algorithm>
#include <cstring>
#include <string_view>

#include "cddb/cddb_client.h"
#include "cddb/client_socket.h"
#include "cddb/response_buffer.h"
#include "platform/system/last_error.h"
#include "platform/system/tick_clock.h"
#include "platform/winsock/winsock.h"

namespace {

// A response that grows past this without completing is refused, so a
// broken or hostile server cannot make the client take all memory.
constexpr std::size_t kMaxResponseBytes = 1024 * 1024;

constexpr DWORD kIdleSleepMs = 250;

// Where to resume a search for a needle of `needleLength` bytes in a text
// that has grown to `length` bytes: a match may have begun in the part
// already searched.
std::size_t ResumeAt(std::size_t length, std::size_t needleLength) {
  return length >= needleLength ? length - (needleLength - 1) : 0;
}

} // namespace

BOOL CCddbClient::ReceiveResponse(CClientSocket& socket, char* buffer, int capacity,
                                  const char* terminator, CResponseBuffer& holder, int increment,
                                  BOOL singleLine) {
  // A step of zero or less would never make room for data.
  if (increment <= 0 || terminator == nullptr) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  const std::string_view wanted{terminator};
  char* current = buffer;
  std::size_t limit = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
  std::size_t used = 0;
  // The text is the bytes before the first zero byte received (all of
  // them while none has come).
  std::size_t textLength = 0;
  bool zeroSeen = false;
  std::size_t terminatorScan = 0;
  std::size_t headerScan = 0;
  std::size_t bodyOffset = 0;
  bool headerSeen = false;
  std::size_t lineScan = 0;
  bool lineDone = false;
  bool goOn = true;
  DWORD mark = GetTickCount();

  // The text so far into m_lastResponse, as the failures leave it.
  const auto keepText = [&](bool evenWhenNothingCame) {
    if (used > 0 || evenWhenNothingCame)
      m_lastResponse.assign(current != nullptr ? current : "", current != nullptr ? textLength : 0);
    m_lastError = 0;
  };

  for (;;) {
    if (!goOn) return TRUE; // the single-line answer, left uncut

    // Unsigned 32-bit difference: the tick counter's wrap does no harm.
    // Exactly m_timeout ms without data is not yet a time-out.
    if (static_cast<DWORD>(GetTickCount() - mark) > m_timeout) {
      keepText(false);
      WSASetLastError(WSAETIMEDOUT);
      return FALSE;
    }

    BOOL readable = FALSE;
    if (!socket.IsReadable(readable)) {
      keepText(false); // select's code stays
      return FALSE;
    }
    if (!readable) {
      Sleep(kIdleSleepMs);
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

    // A query may be answered by a single line: once the first line of the
    // body is complete (or the peer has closed), a code outside 210..219
    // (whose data would follow in lines up to the terminator) ends the read
    // after this pass. Fewer than three characters give -1 and end it too.
    if (singleLine && current != nullptr && textLength > 0) {
      if (!headerSeen) {
        const char* body = BodyStart(current + headerScan);
        if (body != nullptr) {
          headerSeen = true;
          bodyOffset = static_cast<std::size_t>(body - current);
          lineScan = bodyOffset;
        } else {
          headerScan = ResumeAt(textLength, 4);
        }
      }
      if (headerSeen && !lineDone) {
        lineDone = std::memchr(current + lineScan, '\n', textLength - lineScan) != nullptr;
        lineScan = textLength;
      }
      if (headerSeen && (lineDone || closed)) {
        const int code = StatusCode(current + bodyOffset);
        if (code < 210 || code > 219) goOn = false;
      }
    }

    if (current != nullptr && !wanted.empty() &&
        std::string_view{current, textLength}.find(wanted, terminatorScan) != std::string_view::npos) {
      // Written at the end of all bytes received, not at the match: this
      // removes the terminator when it came last.
      current[used - wanted.size()] = '\0';
      return TRUE;
    }
    if (current != nullptr) terminatorScan = ResumeAt(textLength, wanted.size());

    if (goOn && closed) {
      // Closed before the response was complete: nothing more can come, so
      // fail now, as a time-out would fail later.
      keepText(false);
      WSASetLastError(WSAEDISCON);
      return FALSE;
    }
    if (goOn && used > kMaxResponseBytes) {
      keepText(false);
      WSASetLastError(WSAENOBUFS);
      return FALSE;
    }
  }
}
