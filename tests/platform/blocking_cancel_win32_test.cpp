//===- tests/platform/blocking_cancel_win32_test.cpp ----------------------===//
//
// The cancellation on Windows, where the socket calls are the system's and
// only winsock::select sees it: a select waiting without limit for a peer
// that says nothing ends with WSAEINTR once another thread cancels, and
// every later select of the thread fails the same way. (On Linux the
// stand-in's wider cancellation has blocking_cancel_test.cpp.)
//
//===----------------------------------------------------------------------===//
#ifdef _WIN32

#include "platform/cancel/blocking_cancel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/winsock/winsock.h"
#include "tests/platform/loopback_address.h"
#include "tests/support/descriptors.h"
#include "tests/support/scripted_peer.h"
#include "tests/support/wait_until.h"

namespace {

using brisko::test::LoopbackAddress;
using brisko::test::OpenDescriptorCount;
using brisko::test::PeerScript;
using brisko::test::ScriptedPeer;
using brisko::test::WaitUntil;

struct Seen {
  int firstResult = 0;
  int firstError = 0;
  int laterResult = 0;
  int laterError = 0;
  bool cancelledSeen = false;
};

TEST(BlockingCallCancel, WakesASelectWaitingForASilentPeerAndFailsLaterOnes) {
  const std::size_t before = OpenDescriptorCount();
  {
    // Accepts, reads the request, says nothing and holds its side open.
    ScriptedPeer peer{PeerScript{}};
    brisko::platform::BlockingCallCancel cancel;
    std::atomic<bool> waiting{false};
    Seen seen;
    std::thread covered([&] {
      brisko::platform::BlockingCallScope scope(cancel);
      const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
      ASSERT_NE(s, INVALID_SOCKET);
      const sockaddr_in address = LoopbackAddress(peer.Port());
      EXPECT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      const char request[] = "GET / HTTP/1.0\r\n\r\n";
      EXPECT_EQ(send(s, request, sizeof request - 1, 0), static_cast<int>(sizeof request - 1));
      waiting = true;
      winsock::fd_set readable{1, {s}};
      seen.firstResult = select(0, &readable, nullptr, nullptr, nullptr);
      seen.firstError = WSAGetLastError();
      winsock::fd_set again{1, {s}};
      const winsock::timeval none{0, 0};
      seen.laterResult = select(0, &again, nullptr, nullptr, &none);
      seen.laterError = WSAGetLastError();
      seen.cancelledSeen = brisko::platform::CurrentThreadCancelled();
      EXPECT_EQ(closesocket(s), 0);
    });
    WaitUntil([&] { return waiting.load(); });
    // Give the select time to block; cancelling earlier is just as valid.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cancel.Cancel();
    covered.join();
    EXPECT_EQ(seen.firstResult, SOCKET_ERROR);
    EXPECT_EQ(seen.firstError, WSAEINTR);
    EXPECT_EQ(seen.laterResult, SOCKET_ERROR);
    EXPECT_EQ(seen.laterError, WSAEINTR);
    EXPECT_TRUE(seen.cancelledSeen);
  }
  EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(BlockingCallCancel, LeavesTheSelectsOfOtherThreadsAlone) {
  ScriptedPeer peer{PeerScript{}.SkipRequest().Send("one")};
  brisko::platform::BlockingCallCancel cancel;
  cancel.Cancel();
  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(s, INVALID_SOCKET);
  const sockaddr_in address = LoopbackAddress(peer.Port());
  ASSERT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  winsock::fd_set readable{1, {s}};
  const winsock::timeval limit{30, 0};
  EXPECT_EQ(select(0, &readable, nullptr, nullptr, &limit), 1);
  EXPECT_FALSE(brisko::platform::CurrentThreadCancelled());
  EXPECT_EQ(closesocket(s), 0);
}

} // namespace

#endif // _WIN32
