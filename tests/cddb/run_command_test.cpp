//===- tests/cddb/run_command_test.cpp - The exchange of one command ------===//
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cddb/cddb_client.h"
#include "cddb/client_socket.h"
#include "cddb/response_buffer.h"
#include "platform/system/last_error.h"
#include "platform/system/virtual_tick_clock.h"
#include "platform/winsock/winsock.h"
#include "tests/cddb/test_client.h"
#include "tests/support/descriptors.h"
#include "tests/support/saturated_listener.h"
#include "tests/support/scripted_peer.h"

namespace {

using brisko::platform::ScopedTickClock;
using brisko::platform::VirtualTickClock;
using brisko::test::OpenDescriptorCount;
using brisko::test::PeerScript;
using brisko::test::SaturatedListener;
using brisko::test::ScriptedPeer;
using brisko::test::TestClient;

// The status line and the blank line that ends the HTTP header. Responses reach the command with
// this header still in front of the body.
const std::string kHeader = "HTTP/1.0 200 OK\r\n\r\n";
const std::string kStatusBody = "210 OK, status information follows\r\ncurrent proto: 6";
// The line holding a single dot is the terminator the exchange waits for. It is kept out of
// kStatusBody because the response step receives the text without it.
const std::string kStatusAnswer = kHeader + kStatusBody + "\r\n.\r\n";
// A direct request names neither host nor port, so this text holds whichever port the peer is
// listening on.
const std::string kDirectStat =
    "GET /~cddb/cddb.cgi?cmd=stat&hello=alice+pc1+Tavrel+1.15&proto=4 HTTP/1.0\r\n\r\n";
// See tests/platform/winsock_test.cpp: refused by the resolver without a query.
const std::string kUnresolvableName = std::string(64, 'a') + ".invalid";

// Runs commands against a scripted peer while a virtual clock stands in for the tick clock. Tests
// hand the same clock to their peers, so both sides share one notion of time and time-outs can be
// checked to the millisecond.
class RunCommandTest : public ::testing::Test {
protected:
  CCddbServer Server(std::uint16_t port, const std::string& host = "127.0.0.1") {
    CCddbServer server{TRUE};
    server.m_host = host;
    server.m_port = port;
    return server;
  }

  // Runs "stat" and records what the response step saw.
  BOOL RunStat(TestClient& client, const CCddbServer& server, BOOL answer = TRUE) {
    m_seen.clear();
    m_calls = 0;
    // Clears the thread's error code, so that a code read after the call was left by this run.
    SetLastError(0);
    return client.RunCommand(server, "stat", FALSE, [&](char* response) {
      ++m_calls;
      // The copy has to come before the write below, or the recorded text would begin with "X".
      m_seen = response;
      response[0] = 'X'; // the text is the command's to cut up
      return answer;
    });
  }

  // Declared before m_useClock, which refers to it: members are destroyed in reverse order, so the
  // clock outlives its registration.
  VirtualTickClock m_clock;
  ScopedTickClock m_useClock{m_clock};
  std::string m_seen;
  int m_calls = 0;
};

TEST_F(RunCommandTest, HandsTheWholeResponseToTheCommand) {
  ScriptedPeer peer{PeerScript{}.Send(kStatusAnswer).Close(), &m_clock};
  TestClient client;
  // An arbitrary marker. A completed exchange leaves the client's own error field alone, so 77
  // must still be there afterwards.
  client.m_lastError = 77;
  EXPECT_EQ(RunStat(client, Server(peer.Port())), TRUE);
  EXPECT_EQ(m_calls, 1);
  EXPECT_EQ(m_seen, kHeader + kStatusBody);
  EXPECT_EQ(peer.Requests(), std::vector<std::string>{kDirectStat});
  EXPECT_EQ(client.m_lastError, 77);
}

TEST_F(RunCommandTest, TheResponseStepDecidesTheResult) {
  ScriptedPeer peer{PeerScript{}.Send(kStatusAnswer).Close(), &m_clock};
  TestClient client;
  client.m_lastError = 77;
  EXPECT_EQ(RunStat(client, Server(peer.Port()), FALSE), FALSE);
  EXPECT_EQ(m_calls, 1);
  // A parser's failure is the command's business, not the exchange's.
  EXPECT_EQ(client.m_lastError, 77);
}

// A failed exchange reports its code through GetLastError and sets the client's m_lastError to 0,
// replacing the 77 planted beforehand. The response step is not called in any of these cases.
TEST_F(RunCommandTest, FailuresOfTheExchangeLeaveTheirCodes) {
  struct TestCase {
    const char* label;
    std::string host;
    PeerScript script;
    DWORD lastError;
    const char* lastResponse;
  };
  // A port without a listener, for the refused case; the other cases take the port of the scripted
  // peer.
  const std::uint16_t unused = ScriptedPeer::UnusedPort();
  const TestCase cases[] = {
      {"a host name that does not resolve", kUnresolvableName, PeerScript{}, WSAEINVAL,
       "previous"},
      {"nobody listens", "127.0.0.1", PeerScript{}, WSAECONNREFUSED, "previous"},
      {"the server closes before the terminator", "127.0.0.1",
       PeerScript{}.Send(kHeader + "210 OK").Close(), WSAEPROTONOSUPPORT,
       "HTTP/1.0 200 OK\r\n\r\n210 OK"},
      {"the server says nothing", "localhost", PeerScript{}, WSAEPROTONOSUPPORT, "previous"},
      {"the server resets the connection", "127.0.0.1", PeerScript{}.Reset(),
       WSAEPROTONOSUPPORT, ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The reset case is the one with an empty lastResponse. It is skipped where the peer reports
    // that a reset does not reach the reader.
    if (*c.lastResponse == '\0' && !ScriptedPeer::ResetReachesTheReader()) continue; // the reset
    ScriptedPeer peer{c.script, &m_clock};
    const std::uint16_t port = c.lastError == WSAECONNREFUSED ? unused : peer.Port();
    TestClient client;
    // Tells a response that was left alone from one that was overwritten with nothing: a silent
    // server keeps "previous", while a reset leaves an empty string.
    client.m_lastResponse = "previous";
    client.m_lastError = 77;
    EXPECT_EQ(RunStat(client, Server(port, c.host)), FALSE);
    EXPECT_EQ(GetLastError(), c.lastError);
    EXPECT_EQ(client.m_lastError, 0);
    EXPECT_EQ(client.m_lastResponse, c.lastResponse);
    EXPECT_EQ(m_calls, 0);
    // Only a connection that was made carries a request.
    const bool connected = c.lastError == WSAEPROTONOSUPPORT;
    // In this table WSAEPROTONOSUPPORT stands for failures while receiving, after the connection
    // was made; the other two codes arise before that, so the peer must have accepted nobody.
    EXPECT_EQ(peer.AcceptedCount(), connected ? 1u : 0u);
  }
}

#ifndef _WIN32
// Linux only: a listener that drops SYNs (Windows refuses a full queue's connections).
TEST_F(RunCommandTest, AConnectionNotMadeWithinTheClientsConnectTimeOutFails) {
  for (const DWORD timeout : {DWORD{5000}, DWORD{1234}}) {
    SCOPED_TRACE(timeout);
    SaturatedListener dropping; // its SYNs are dropped, as behind a firewall
    TestClient client;
    client.m_lastError = 77;
    // The 5000 pass leaves the field alone and so checks the default. The 1234 pass shows that the
    // member, not a fixed number, sets the limit.
    if (timeout != 5000) client.m_connectTimeout = timeout;
    const std::uint64_t start = m_clock.NowMilliseconds();
    EXPECT_EQ(RunStat(client, Server(dropping.Port())), FALSE);
    // Exact equality is possible because the elapsed time is read from the virtual clock.
    EXPECT_EQ(m_clock.NowMilliseconds() - start, timeout);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSAETIMEDOUT));
    EXPECT_EQ(client.m_lastError, 0);
    EXPECT_EQ(m_calls, 0);
  }
}
#endif

TEST_F(RunCommandTest, AProxyGetsTheConnectionAndTheProxiedRequest) {
  ScriptedPeer peer{PeerScript{}.Send(kStatusAnswer).Close(), &m_clock};
  TestClient client;
  client.m_proxyHost = "localhost";
  // The proxy's port is the peer's, while the server keeps port 80, so the request can arrive here
  // only if the connection goes to the proxy.
  client.m_proxyPort = peer.Port();
  client.m_proxyUser = "alice";
  client.m_proxyPassword = "s3cret";
  // The server's name is never looked up; its port, the default, is not named.
  CCddbServer server = Server(80, kUnresolvableName);
  EXPECT_EQ(RunStat(client, server), TRUE);
  EXPECT_EQ(m_seen, kHeader + kStatusBody);
  EXPECT_EQ(peer.Requests(),
            std::vector<std::string>{"GET http://" + kUnresolvableName +
                                     "/~cddb/cddb.cgi?cmd=stat&hello=alice+pc1+Tavrel+1.15&proto=4"
                                     " HTTP/1.0\r\nProxy-Authorization: Basic YWxpY2U6czNjcmV0\r\n"
                                     "Host: " +
                                     kUnresolvableName + "\r\n\r\n"});
}

// A client that replaces the reader (slot 4) and records how it is called.
class RecordingClient : public TestClient {
public:
  BOOL ReceiveResponse(CClientSocket& socket, char* buffer, int capacity, const char* terminator,
                       CResponseBuffer& holder, int increment, BOOL singleLine) override {
    m_buffer = buffer;
    m_capacity = capacity;
    m_terminator = terminator;
    m_holderWasEmpty = holder.Data() == nullptr;
    m_increment = increment;
    m_singleLine = singleLine;
    m_socketOpen = socket.m_socket != INVALID_SOCKET;
    if (!m_succeed) {
      // A code different from the one RunCommand reports, so the test can see that it gets
      // replaced.
      WSASetLastError(WSAETIMEDOUT);
      return FALSE;
    }
    // Carries no terminator, like the text that the response step receives from a real exchange.
    const std::string text = "HTTP/1.0 200 OK\r\n\r\n202 none";
    holder.Grow(64, text.c_str(), text.size());
    return TRUE;
  }

  bool m_succeed = false;
  // The initial values differ from what the test expects, here a non-null pointer against nullptr
  // and below it -1 against 0, so a reader that was not called cannot pass for one called
  // correctly.
  char* m_buffer = reinterpret_cast<char*>(1);
  int m_capacity = -1;
  std::string m_terminator;
  bool m_holderWasEmpty = false;
  int m_increment = 0;
  BOOL m_singleLine = FALSE;
  bool m_socketOpen = false;
};

TEST_F(RunCommandTest, CallsTheReaderThroughTheTableOfVirtualOperations) {
  for (const bool succeed : {false, true}) {
    SCOPED_TRACE(succeed);
    // The peer has nothing to send, since the overridden reader makes up the response; it is
    // needed for the connection to succeed.
    ScriptedPeer peer{PeerScript{}, &m_clock};
    RecordingClient client;
    client.m_succeed = succeed;
    std::string seen;
    SetLastError(0);
    // The TRUE after the command must reach the reader as singleLine; RunStat passes FALSE there.
    const BOOL result = client.RunCommand(Server(peer.Port()), "cddb+query+1+2+3+4", TRUE,
                                          [&](char* response) {
                                            seen = response;
                                            return TRUE;
                                          });
    EXPECT_EQ(client.m_buffer, nullptr);
    EXPECT_EQ(client.m_capacity, 0);
    EXPECT_EQ(client.m_terminator, "\r\n.\r\n");
    EXPECT_TRUE(client.m_holderWasEmpty);
    EXPECT_EQ(client.m_increment, 4096);
    EXPECT_EQ(client.m_singleLine, TRUE);
    EXPECT_TRUE(client.m_socketOpen);
    if (succeed) {
      EXPECT_EQ(result, TRUE);
      EXPECT_EQ(seen, "HTTP/1.0 200 OK\r\n\r\n202 none");
    } else {
      // The reader's own code is replaced.
      EXPECT_EQ(result, FALSE);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSAEPROTONOSUPPORT));
      EXPECT_EQ(client.m_lastError, 0);
    }
  }
}

#ifndef _WIN32
// Linux only: Windows has no limit on a process's sockets to lower.
TEST_F(RunCommandTest, SocketCreationFailureLeavesItsCode) {
  TestClient client;
  // A first run outside the limit: UBSan's type check of a member call
  // needs a pipe the first time it meets a type, and would fail under it.
  RunStat(client, Server(ScriptedPeer::UnusedPort()));
  client.m_lastError = 77;
  BOOL result = TRUE;
  {
    // New descriptors take the lowest free number, and the limit is one above the highest number
    // allowed. With 0 to 6 open, the limit is 7 and the next socket, which would be number 7,
    // fails with WSAEMFILE.
    brisko::test::ScopedDescriptorLimit limit{
        static_cast<std::size_t>(brisko::test::LowestFreeDescriptor())};
    // Port 1 is not contacted, because creating the socket fails before any connection is tried.
    result = RunStat(client, Server(1));
  }
  EXPECT_EQ(result, FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSAEMFILE));
  EXPECT_EQ(client.m_lastError, 0);
}
#endif

// A client whose hello cannot be built (as when memory runs out).
class ThrowingHelloClient : public TestClient {
public:
  std::string HelloParameters() override { throw std::runtime_error("no hello"); }
};

TEST_F(RunCommandTest, NoDescriptorStaysOpenAfterAThousandFailingCommands) {
  const std::uint16_t unused = ScriptedPeer::UnusedPort();
  // Counted before the peer exists and compared after the block below has destroyed it, so the
  // peer's own sockets do not enter the result.
  const std::size_t before = OpenDescriptorCount();
  {
    enum Kind { kUnresolved, kRefused, kClosedEarly, kTimeOut, kReset, kStepThrows, kHelloThrows };
    constexpr int kKinds = 7;
    // Holds one script per connection, in the order the connections arrive. Unresolved and refused
    // commands connect to nobody and add none, so 1000 commands need 714 scripts. Both loops must
    // derive the kind from i in the same way, or scripts and commands drift apart.
    std::vector<PeerScript> scripts;
    for (int i = 0; i < 1000; ++i) {
      switch (i % kKinds) {
      case kClosedEarly: scripts.push_back(PeerScript{}.Send(kHeader + "210 x").Close()); break;
      // Longer than the client's default m_timeout of 2000 ms, so the command gives up before the
      // peer closes.
      case kTimeOut: scripts.push_back(PeerScript{}.Pause(2250).Close()); break;
      case kReset: scripts.push_back(PeerScript{}.Reset()); break;
      case kStepThrows: scripts.push_back(PeerScript{}.Send(kStatusAnswer).Close()); break;
      // The hello is built after the connection is made, so this kind uses up a script although no
      // request is sent.
      case kHelloThrows: scripts.push_back(PeerScript{}.Close()); break;
      default: break;
      }
    }
    ScriptedPeer peer{std::move(scripts), &m_clock};
    for (int i = 0; i < 1000; ++i) {
      const int kind = i % kKinds;
      SCOPED_TRACE(i);
      TestClient client;
      ThrowingHelloClient throwingHello;
      CCddbServer server = Server(peer.Port());
      if (kind == kUnresolved) server.m_host = kUnresolvableName;
      if (kind == kRefused) server.m_port = unused;
      if (kind == kHelloThrows) {
        // The exception must pass through RunCommand to the caller, and the socket already open at
        // that point must still be closed.
        EXPECT_THROW(throwingHello.RunCommand(server, "stat", FALSE, [](char*) { return TRUE; }),
                     std::runtime_error);
      } else if (kind == kStepThrows) {
        // The return type is spelled out because a lambda that just throws would be deduced to
        // return void.
        EXPECT_THROW(client.RunCommand(server, "stat", FALSE,
                                       [](char*) -> BOOL { throw std::runtime_error("parser"); }),
                     std::runtime_error);
      } else {
        EXPECT_EQ(client.RunCommand(server, "stat", FALSE, [](char*) { return TRUE; }), FALSE);
      }
    }
  }
  // A descriptor leaked by one kind of failure would show up here over 140 times, as each of the
  // seven kinds runs 142 or 143 times.
  EXPECT_EQ(OpenDescriptorCount(), before);
}

} // namespace
