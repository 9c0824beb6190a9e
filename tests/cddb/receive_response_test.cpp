//===- tests/cddb/receive_response_test.cpp - Collecting one response -----===//
//
// The reader against a scripted server on loopback, on the virtual clock:
// the server sends each piece inside one of the reader's 250 ms sleeps, so
// the elapsed virtual time of every case is exact.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cddb/cddb_client.h"
#include "cddb/client_socket.h"
#include "cddb/response_buffer.h"
#include "platform/system/last_error.h"
#include "platform/system/tick_clock.h"
#include "platform/system/virtual_tick_clock.h"
#include "platform/winsock/winsock.h"
#include "tests/cddb/test_client.h"
#include "tests/support/scripted_peer.h"

namespace {

using brisko::platform::ScopedTickClock;
using brisko::platform::VirtualTickClock;
using brisko::test::PeerScript;
using brisko::test::ScriptedPeer;
using brisko::test::TestClient;

const std::string kHeader = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
const char kRequest[] = "GET /~cddb/cddb.cgi?cmd=stat&hello=a+b+c+d&proto=4 HTTP/1.0\r\n\r\n";

struct Outcome {
  BOOL result = FALSE;
  std::string text;          // the buffer's text when the reader returned
  std::size_t capacity = 0;  // the buffer's capacity then
  DWORD lastError = 0;       // the thread's
  std::string lastResponse;  // the client's m_lastResponse
  std::int32_t clientError = -1;
  std::uint64_t elapsed = 0; // virtual milliseconds spent in the reader
};

class ReceiveResponseTest : public ::testing::Test {
protected:
  // Runs the reader once against a server playing `script`; the client
  // starts with m_lastResponse "previous" and m_lastError 77.
  Outcome Collect(const PeerScript& script, BOOL singleLine) {
    ScriptedPeer peer{script, &m_clock};
    CClientSocket socket;
    EXPECT_TRUE(socket.Create());
    EXPECT_TRUE(socket.ConnectToHost("127.0.0.1", peer.Port()));
    EXPECT_TRUE(socket.Send(kRequest, sizeof kRequest - 1));
    return CollectFrom(socket, singleLine);
  }

  Outcome CollectFrom(CClientSocket& socket, BOOL singleLine) {
    TestClient client;
    client.m_lastResponse = "previous";
    client.m_lastError = 77;
    SetLastError(0);
    CResponseBuffer holder;
    Outcome outcome;
    const std::uint64_t started = m_clock.NowMilliseconds();
    outcome.result =
        client.ReceiveResponse(socket, nullptr, 0, "\r\n.\r\n", holder, 4096, singleLine);
    outcome.elapsed = m_clock.NowMilliseconds() - started;
    outcome.lastError = GetLastError();
    outcome.text = holder.Data() != nullptr ? holder.Data() : "";
    outcome.capacity = holder.Capacity();
    outcome.lastResponse = client.m_lastResponse;
    outcome.clientError = client.m_lastError;
    return outcome;
  }

  VirtualTickClock m_clock;
  ScopedTickClock m_useClock{m_clock};
};

struct TestCase {
  const char* label;
  PeerScript script;
  BOOL singleLine;
  BOOL result;
  std::string text;         // checked on success
  DWORD lastError;
  std::string lastResponse; // checked on failure
  std::uint64_t elapsed;
};

void Check(const TestCase& c, const Outcome& o) {
  EXPECT_EQ(o.result, c.result);
  EXPECT_EQ(o.lastError, c.lastError);
  EXPECT_EQ(o.elapsed, c.elapsed);
  if (c.result) {
    EXPECT_EQ(o.text, c.text);
    // Success touches neither of the client's two values.
    EXPECT_EQ(o.lastResponse, "previous");
    EXPECT_EQ(o.clientError, 77);
  } else {
    EXPECT_EQ(o.lastResponse, c.lastResponse);
    EXPECT_EQ(o.clientError, 0);
  }
}

TEST_F(ReceiveResponseTest, MultiLineResponses) {
  const std::string afterTerminator = kHeader + "200 ok\r\n.\r\nXYZ";
  const TestCase cases[] = {
      {"one piece ending in the terminator",
       PeerScript{}.Send(kHeader + "210 ok\r\nline\r\n.\r\n").Close(), FALSE, TRUE,
       kHeader + "210 ok\r\nline", 0, "", 250},
      {"the terminator split over two pieces",
       PeerScript{}.Send(kHeader + "210 x\r\n.\r").Pause(0).Send("\n"), FALSE, TRUE,
       kHeader + "210 x", 0, "", 500},
      {"bytes after the terminator: the zero goes 5 bytes before the end",
       PeerScript{}.Send(afterTerminator), FALSE, TRUE,
       afterTerminator.substr(0, afterTerminator.size() - 5), 0, "", 250},
      {"a pause of exactly the time-out is not yet a time-out",
       PeerScript{}.Send(kHeader + "210 a\r\n").Pause(2000).Send("b\r\n.\r\n"), FALSE, TRUE,
       kHeader + "210 a\r\nb", 0, "", 2250},
      {"a pause one millisecond longer is",
       PeerScript{}.Send(kHeader + "210 a\r\n").Pause(2001).Send("b\r\n.\r\n"), FALSE, FALSE, "",
       WSAETIMEDOUT, kHeader + "210 a\r\n", 2500},
      {"nothing ever arrives", PeerScript{}, FALSE, FALSE, "", WSAETIMEDOUT, "previous", 2250},
      {"the server closes before the terminator: fails at once",
       PeerScript{}.Send(kHeader + "210 ok\r\npartial").Close(), FALSE, FALSE, "", WSAEDISCON,
       kHeader + "210 ok\r\npartial", 250},
      {"the server closes without a byte", PeerScript{}.Close(), FALSE, FALSE, "", WSAEDISCON,
       "previous", 250},
      {"a zero byte hides the terminator behind it",
       PeerScript{}.Send(kHeader + "210 x\r\n" + std::string(1, '\0') + "y\r\n.\r\n").Close(),
       FALSE, FALSE, "", WSAEDISCON, kHeader + "210 x\r\n", 250},
      {"... also while the connection stays open",
       PeerScript{}.Send(kHeader + "210 x\r\n" + std::string(1, '\0') + "y\r\n.\r\n"), FALSE,
       FALSE, "", WSAETIMEDOUT, kHeader + "210 x\r\n", 2500},
      {"a reset after some data", PeerScript{}.Send(kHeader + "210").Pause(0).Reset(), FALSE,
       FALSE, "", WSAECONNRESET, kHeader + "210", 500},
      {"a reset before any byte empties the last response", PeerScript{}.Reset(), FALSE, FALSE,
       "", WSAECONNRESET, "", 250},
      {"a single-line answer does not end a read without the flag",
       PeerScript{}.Send(kHeader + "202 No match\r\n").Close(), FALSE, FALSE, "", WSAEDISCON,
       kHeader + "202 No match\r\n", 250},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.label);
    Check(c, Collect(c.script, c.singleLine));
  }
}

TEST_F(ReceiveResponseTest, SingleLineResponsesOfAQuery) {
  const TestCase cases[] = {
      {"202 in one piece", PeerScript{}.Send(kHeader + "202 No match for disc ID a00ab60c.\r\n"),
       TRUE, TRUE, kHeader + "202 No match for disc ID a00ab60c.\r\n", 0, "", 250},
      {"header and body in two pieces",
       PeerScript{}.Send(kHeader).Pause(0).Send("202 No match\r\n"), TRUE, TRUE,
       kHeader + "202 No match\r\n", 0, "", 500},
      {"the first line in two pieces",
       PeerScript{}.Send(kHeader + "20").Pause(0).Send("0 rock a00ab60c Artist / Title\r\n"),
       TRUE, TRUE, kHeader + "200 rock a00ab60c Artist / Title\r\n", 0, "", 500},
      {"211 reads on to the terminator",
       PeerScript{}.Send(kHeader + "211 Found inexact matches\r\n").Pause(0).Send(
           "rock a00ab60c X / Y\r\n.\r\n"),
       TRUE, TRUE, kHeader + "211 Found inexact matches\r\nrock a00ab60c X / Y", 0, "", 500},
      {"an empty first line gives -1 and ends the read", PeerScript{}.Send(kHeader + "\r\n"),
       TRUE, TRUE, kHeader + "\r\n", 0, "", 250},
      {"the close completes a line without a line feed",
       PeerScript{}.Send(kHeader + "202 No match").Close(), TRUE, TRUE, kHeader + "202 No match",
       0, "", 250},
      {"a line without a line feed on an open connection times out",
       PeerScript{}.Send(kHeader + "202 No match"), TRUE, FALSE, "", WSAETIMEDOUT,
       kHeader + "202 No match", 2500},
      {"no header end before the close",
       PeerScript{}.Send("HTTP/1.0 200 OK\r\n202 No match\r\n").Close(), TRUE, FALSE, "",
       WSAEDISCON, "HTTP/1.0 200 OK\r\n202 No match\r\n", 250},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.label);
    Check(c, Collect(c.script, c.singleLine));
  }
}

TEST_F(ReceiveResponseTest, SleepsInQuarterSecondsUntilTheTimeOut) {
  const Outcome o = Collect(PeerScript{}, FALSE);
  EXPECT_EQ(o.result, FALSE);
  EXPECT_EQ(m_clock.SleepCount(), 9u);
  EXPECT_EQ(m_clock.SleptTotal(), 2250u);
}

TEST_F(ReceiveResponseTest, TheTickCounterWrapDoesNoHarm) {
  // Start 1000 ms before the 32-bit tick count wraps to 0.
  m_clock.Advance(0xFFFFFFFFull - 1000);
  const TestCase cases[] = {
      {"exactly the time-out across the wrap",
       PeerScript{}.Send(kHeader + "210 a\r\n").Pause(2000).Send("b\r\n.\r\n"), FALSE, TRUE,
       kHeader + "210 a\r\nb", 0, "", 2250},
      {"longer than the time-out across the wrap",
       PeerScript{}.Send(kHeader + "210 a\r\n").Pause(2250).Send("b\r\n.\r\n"), FALSE, FALSE, "",
       WSAETIMEDOUT, kHeader + "210 a\r\n", 2500},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.label);
    Check(c, Collect(c.script, c.singleLine));
  }
}

TEST_F(ReceiveResponseTest, TheBufferGrowsInStepsOf4096WhenAReadFillsIt) {
  struct GrowthCase {
    std::size_t size; // bytes sent, terminator included, in one piece
    std::size_t capacity;
  };
  // The first data read is offered 4095 bytes (the first pass only makes
  // the buffer); each later read what is left but the last byte.
  const GrowthCase cases[] = {
      {100, 4096},  {4094, 4096},  {4095, 8192},   {4096, 8192},
      {8190, 8192}, {8191, 12288}, {20000, 20480}, {20479, 24576},
  };
  for (const GrowthCase& c : cases) {
    SCOPED_TRACE(c.size);
    std::string body;
    for (std::size_t i = 0; body.size() < c.size - 5; ++i) body += static_cast<char>('a' + i % 26);
    const Outcome o = Collect(PeerScript{}.Send(body + "\r\n.\r\n"), FALSE);
    EXPECT_EQ(o.result, TRUE);
    EXPECT_EQ(o.text, body);
    EXPECT_EQ(o.capacity, c.capacity);
  }
}

TEST_F(ReceiveResponseTest, ALargeResponseInSmallPiecesArrivesWholeAndInOrder) {
  PeerScript script;
  std::string all;
  for (int i = 0; i < 200; ++i) {
    std::string line = "line " + std::to_string(i) + " " + std::string(i % 50, 'x') + "\r\n";
    all += line;
    script.Send(line).Pause(0);
  }
  script.Send(".\r\n");
  const Outcome o = Collect(script, FALSE);
  EXPECT_EQ(o.result, TRUE);
  EXPECT_EQ(o.text, all.substr(0, all.size() - 2));
  EXPECT_EQ(o.capacity % 4096, 0u);
  EXPECT_GT(o.capacity, all.size());
}

TEST_F(ReceiveResponseTest, AStreamWithoutEndStopsPastOneMebibyte) {
  const Outcome o = Collect(PeerScript{}.Send(std::string(2 * 1024 * 1024, 'x')), FALSE);
  EXPECT_EQ(o.result, FALSE);
  EXPECT_EQ(o.lastError, static_cast<DWORD>(WSAENOBUFS));
  EXPECT_EQ(o.clientError, 0);
  EXPECT_GT(o.lastResponse.size(), 1024u * 1024u);
  EXPECT_LE(o.lastResponse.size(), 1024u * 1024u + 64u * 1024u);
  EXPECT_EQ(o.lastResponse.find_first_not_of('x'), std::string::npos);
}

TEST_F(ReceiveResponseTest, APollFailureLeavesSelectsCode) {
  CClientSocket socket;
  ASSERT_TRUE(socket.Create());
  ASSERT_EQ(closesocket(socket.m_socket), 0); // the handle is stale now
  const Outcome o = CollectFrom(socket, FALSE);
  socket.m_socket = INVALID_SOCKET;
  EXPECT_EQ(o.result, FALSE);
  EXPECT_EQ(o.lastError, static_cast<DWORD>(WSAENOTSOCK));
  EXPECT_EQ(o.lastResponse, "previous");
  EXPECT_EQ(o.clientError, 0);
}

} // namespace
