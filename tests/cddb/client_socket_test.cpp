//===- tests/cddb/client_socket_test.cpp - The TCP socket of one command --===//
#include "cddb/client_socket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/last_error.h"
#include "platform/system/virtual_tick_clock.h"
#include "platform/winsock/host_table.h"
#include "tests/support/descriptors.h"
#include "tests/support/saturated_listener.h"
#include "tests/support/scripted_peer.h"

namespace {

using brisko::platform::ScopedHostTable;
using brisko::platform::ScopedTickClock;
using brisko::platform::VirtualTickClock;
using brisko::test::Loopback;
using brisko::test::OpenDescriptorCount;
using brisko::test::PeerScript;
using brisko::test::SaturatedListener;
using brisko::test::ScriptedPeer;

constexpr DWORD kConnectTimeout = 5000;

// Connection attempts on the virtual clock: a time limit costs no wall-clock
// time and the virtual time an attempt took is exact.
class ClientSocketConnectTest : public ::testing::Test {
protected:
  VirtualTickClock m_clock{1000};
  ScopedTickClock m_useClock{m_clock};

  std::uint64_t Elapsed() { return m_clock.NowMilliseconds() - 1000; }
};

TEST_F(ClientSocketConnectTest, ConnectToHostTakesDottedAddressesAndNames) {
  struct TestCase {
    std::string host;
    bool connects;
  };
  const TestCase cases[] = {
      {"127.0.0.1", true},
      {"127.1", true}, // the short dotted form
      {"localhost", true},
      {std::string(64, 'a') + ".invalid", false}, // refused by the resolver without a query
      {"", false},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.host);
    ScriptedPeer peer{PeerScript{}.SkipRequest().Close()};
    CClientSocket socket;
    ASSERT_TRUE(socket.Create());
    SetLastError(0);
    EXPECT_EQ(socket.ConnectToHost(c.host.c_str(), peer.Port(), kConnectTimeout),
              c.connects ? TRUE : FALSE);
    if (!c.connects) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSAEINVAL));
    }
  }
}

#ifndef _WIN32
// Linux only: names answered from a test's host table (Windows resolves with its own getaddrinfo).
TEST_F(ClientSocketConnectTest, ANameOnlyOnTheIPv6LoopbackConnects) {
  // The name exists only in this table: the machine's hosts file plays no part.
  const ScopedHostTable hosts{{{"cddb.v6only.test", {"::1"}}}};
  ScriptedPeer peer{PeerScript{}, &m_clock, Loopback::kIPv6};
  CClientSocket socket;
  ASSERT_TRUE(socket.Create());
  SetLastError(0);
  ASSERT_EQ(socket.ConnectToHost("cddb.v6only.test", peer.Port(), kConnectTimeout), TRUE);
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_EQ(socket.m_family, AF_INET6);
  // The connection is usable as a blocking socket.
  const char request[] = "GET / HTTP/1.0\r\n\r\n";
  EXPECT_TRUE(socket.Send(request, sizeof request - 1));
  m_clock.SleepMilliseconds(0); // let the peer read it
  EXPECT_EQ(peer.Requests(), std::vector<std::string>{request});
  EXPECT_EQ(Elapsed(), 0u);
}
#endif

#ifndef _WIN32
// Linux only: names answered from a test's host table (Windows resolves with its own getaddrinfo).
TEST_F(ClientSocketConnectTest, TriesTheAddressesInTheResolversOrderUntilOneConnects) {
  // Each case: a name with ::1 first and 127.0.0.1 second, the peer on one
  // of them; whatever listens on the other fails.
  ScriptedPeer onIPv4{PeerScript{}.SkipRequest(), &m_clock, Loopback::kIPv4};
  const ScopedHostTable hosts{{{"both.test", {"::1", "127.0.0.1"}},
                               {"v4first.test", {"127.0.0.1", "::1"}}}};
  struct TestCase {
    const char* host;
    int family;
  };
  // Nothing listens on ::1 at the peer's port: that address is refused at once.
  for (const TestCase& c : {TestCase{"both.test", AF_INET}, TestCase{"v4first.test", AF_INET}}) {
    SCOPED_TRACE(c.host);
    CClientSocket socket;
    ASSERT_TRUE(socket.Create());
    EXPECT_EQ(socket.ConnectToHost(c.host, onIPv4.Port(), kConnectTimeout), TRUE);
    EXPECT_EQ(socket.m_family, c.family);
  }
  EXPECT_EQ(Elapsed(), 0u);
}
#endif

#ifndef _WIN32
// Linux only: names answered from a test's host table (Windows resolves with
// its own getaddrinfo), and a listener that drops SYNs (Windows refuses a
// full queue's connections).
TEST_F(ClientSocketConnectTest, AnAddressThatDropsTheConnectionTakesTheConnectTimeOut) {
  // ::1 drops every SYN at the port where 127.0.0.1 answers.
  ScriptedPeer peer{PeerScript{}.SkipRequest(), &m_clock, Loopback::kIPv4};
  SaturatedListener dropping{Loopback::kIPv6, peer.Port()};
  const ScopedHostTable hosts{{{"slow-first.test", {"::1", "127.0.0.1"}}}};
  const std::size_t before = OpenDescriptorCount();
  {
    CClientSocket socket;
    ASSERT_TRUE(socket.Create());
    EXPECT_EQ(socket.ConnectToHost("slow-first.test", peer.Port(), kConnectTimeout), TRUE);
    EXPECT_EQ(socket.m_family, AF_INET);
    EXPECT_EQ(Elapsed(), kConnectTimeout);
    // Only the connected socket is open: the dropped attempt's is closed.
    EXPECT_EQ(OpenDescriptorCount(), before + 1);
  }
  EXPECT_EQ(OpenDescriptorCount(), before);
}
#endif

#ifndef _WIN32
// Linux only: a listener that drops SYNs (Windows refuses a full queue's connections).
TEST_F(ClientSocketConnectTest, AConnectionNotMadeInTimeFailsAndIsClosed) {
  for (const DWORD timeout : {DWORD{5000}, DWORD{1}, DWORD{0}}) {
    SCOPED_TRACE(timeout);
    SaturatedListener dropping;
    const std::uint64_t start = m_clock.NowMilliseconds();
    const std::size_t before = OpenDescriptorCount();
    CClientSocket socket;
    ASSERT_TRUE(socket.Create());
    SetLastError(0);
    EXPECT_EQ(socket.ConnectToHost("127.0.0.1", dropping.Port(), timeout), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSAETIMEDOUT));
    EXPECT_EQ(m_clock.NowMilliseconds() - start, timeout);
    EXPECT_EQ(socket.m_socket, INVALID_SOCKET);
    EXPECT_EQ(OpenDescriptorCount(), before);
  }
}
#endif

#ifndef _WIN32
// Linux only: names answered from a test's host table (Windows resolves with its own getaddrinfo).
TEST_F(ClientSocketConnectTest, ARefusedConnectionFailsAtOnce) {
  const ScopedHostTable hosts{{{"refusing.test", {"::1", "127.0.0.1"}}}};
  for (const char* host : {"127.0.0.1", "refusing.test"}) {
    SCOPED_TRACE(host);
    CClientSocket socket;
    ASSERT_TRUE(socket.Create());
    SetLastError(0);
    EXPECT_EQ(socket.ConnectToHost(host, ScriptedPeer::UnusedPort(), kConnectTimeout), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSAECONNREFUSED));
    EXPECT_EQ(socket.m_socket, INVALID_SOCKET);
  }
  EXPECT_EQ(Elapsed(), 0u);
}
#endif

TEST(ClientSocket, CloseIsHarmlessTwiceAndTheDestructorCloses) {
  const std::size_t before = OpenDescriptorCount();
  {
    CClientSocket socket;
    EXPECT_EQ(socket.m_socket, INVALID_SOCKET);
    ASSERT_TRUE(socket.Create());
    EXPECT_EQ(OpenDescriptorCount(), before + 1);
    socket.Close();
    EXPECT_EQ(socket.m_socket, INVALID_SOCKET);
    socket.Close();
    ASSERT_TRUE(socket.Create());
  }
  EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(ClientSocket, IsReadableOnlyWhenDataWaits) {
  ScriptedPeer peer{PeerScript{}.Send("x")};
  CClientSocket socket;
  ASSERT_TRUE(socket.Create());
  ASSERT_TRUE(socket.ConnectToHost("127.0.0.1", peer.Port(), kConnectTimeout));
  BOOL readable = TRUE;
  ASSERT_TRUE(socket.IsReadable(readable));
  EXPECT_FALSE(readable); // the peer waits for the request first

  const char request[] = "GET / HTTP/1.0\r\n\r\n";
  ASSERT_TRUE(socket.Send(request, sizeof request - 1));
  char byte = 0;
  // Receive blocks until the peer's byte is there; the poll then sees nothing more.
  EXPECT_EQ(socket.Receive(&byte, 1), 1);
  EXPECT_EQ(byte, 'x');
  ASSERT_TRUE(socket.IsReadable(readable));
  EXPECT_FALSE(readable);
}

TEST(ClientSocket, SendWritesEveryByte) {
  // Far more than the socket buffers hold: the send must go on until the
  // peer has taken all of it.
  const std::string request = std::string(8 * 1024 * 1024, 'r') + "\r\n\r\n";
  ScriptedPeer peer{PeerScript{}.Close()};
  CClientSocket socket;
  ASSERT_TRUE(socket.Create());
  ASSERT_TRUE(socket.ConnectToHost("127.0.0.1", peer.Port(), kConnectTimeout));
  ASSERT_TRUE(socket.Send(request.data(), static_cast<int>(request.size())));
  char byte = 0;
  EXPECT_EQ(socket.Receive(&byte, 1), 0); // wait for the peer's close
  ASSERT_EQ(peer.Requests().size(), 1u);
  EXPECT_EQ(peer.Requests()[0].size(), request.size());
}

} // namespace
