//===- tests/platform/tick_clock_win32_test.cpp ---------------------------===//
//
// The tick clock on Windows: GetTickCount and Sleep reach a test's clock
// where tick_clock.h is included, and the system clock's waits for sockets
// (the system's select) end when a socket is ready, report a refused
// connect in the "except" set, and last their time when nothing comes.
// (On Linux tick_clock_test.cpp covers the same over pipes and poll.)
//
//===----------------------------------------------------------------------===//
#ifdef _WIN32

#include "platform/system/tick_clock.h"

#include <gtest/gtest.h>

#include "platform/system/virtual_tick_clock.h"
#include "platform/winsock/winsock.h"
#include "tests/platform/loopback_address.h"
#include "tests/support/scripted_peer.h"

namespace {

using brisko::platform::ScopedTickClock;
using brisko::platform::SystemTickClock;
using brisko::platform::VirtualTickClock;
using brisko::platform::WaitedDescriptor;
using brisko::test::LoopbackAddress;
using brisko::test::PeerScript;
using brisko::test::ScriptedPeer;

TEST(TickClockOnWindows, GetTickCountAndSleepGoToTheCurrentClock) {
  VirtualTickClock clock{0xFFFFFFFFull - 999};
  ScopedTickClock installed{clock};
  const DWORD start = GetTickCount();
  Sleep(250);
  Sleep(2000);
  EXPECT_EQ(clock.SleepCount(), 2u);
  EXPECT_EQ(static_cast<DWORD>(GetTickCount() - start), 2250u) << "across the 32-bit wrap";
  EXPECT_EQ(GetTickCount(), 1250u);
}

// A connected socket to `peer`, closed with the object.
class Connected {
public:
  explicit Connected(const ScriptedPeer& peer) : m_socket{socket(AF_INET, SOCK_STREAM, 0)} {
    const sockaddr_in address = LoopbackAddress(peer.Port());
    EXPECT_EQ(connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  ~Connected() { closesocket(m_socket); }
  Connected(const Connected&) = delete;
  Connected& operator=(const Connected&) = delete;
  SOCKET get() const { return m_socket; }

private:
  SOCKET m_socket;
};

TEST(TickClockOnWindows, AWaitEndsWhenTheSocketBecomesReadable) {
  ScriptedPeer peer{PeerScript{}.SkipRequest().Pause(100).Send("x")};
  Connected client{peer};
  WaitedDescriptor watched{client.get(), POLLIN, 0};
  const ULONGLONG start = ::GetTickCount64();
  EXPECT_EQ(SystemTickClock().WaitForDescriptors(&watched, 1, 60000), 1);
  EXPECT_EQ(watched.revents, POLLIN);
  EXPECT_LT(::GetTickCount64() - start, 30000u) << "the wait should end with the data";
}

TEST(TickClockOnWindows, AWaitThatNothingEndsLastsItsTime) {
  ScriptedPeer peer{PeerScript{}}; // reads, says nothing, holds the connection
  Connected client{peer};
  WaitedDescriptor watched{client.get(), POLLIN, 0};
  const ULONGLONG start = ::GetTickCount64();
  EXPECT_EQ(SystemTickClock().WaitForDescriptors(&watched, 1, 300), 0);
  EXPECT_EQ(watched.revents, 0);
  // The tick count's resolution is some 16 ms.
  EXPECT_GE(::GetTickCount64() - start, 280u);
}

TEST(TickClockOnWindows, ARefusedConnectIsReportedInTheExceptSet) {
  const std::uint16_t unused = ScriptedPeer::UnusedPort();
  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(s, INVALID_SOCKET);
  u_long nonBlocking = 1;
  ASSERT_EQ(ioctlsocket(s, FIONBIO, &nonBlocking), 0);
  const sockaddr_in address = LoopbackAddress(unused);
  EXPECT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  WaitedDescriptor watched{s, static_cast<short>(POLLOUT | POLLPRI), 0};
  EXPECT_EQ(SystemTickClock().WaitForDescriptors(&watched, 1, 60000), 1);
  EXPECT_EQ(watched.revents, POLLPRI);
  int error = 0;
  int size = sizeof error;
  EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size), 0);
  EXPECT_EQ(error, WSAECONNREFUSED);
  closesocket(s);
}

} // namespace

#endif // _WIN32
