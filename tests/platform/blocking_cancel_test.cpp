//===- tests/platform/blocking_cancel_test.cpp - Cancelling blocking socket calls ===//
//
// A thread tied to a BlockingCallCancel blocks in connect (to a listener
// whose full queue drops SYNs), in select and in recv (on a peer that says
// nothing); Cancel from the test's thread must wake each at once, with
// WSAEINTR, and leave no descriptor open. Other threads' sockets, including
// one that reuses the number of a socket the cancelled thread has closed,
// are never touched.
//
//===----------------------------------------------------------------------===//
#include "platform/cancel/blocking_cancel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/winsock/winsock.h"
#include "tests/support/descriptors.h"
#include "tests/platform/loopback_address.h"
#include "tests/support/saturated_listener.h"
#include "tests/support/scripted_peer.h"
#include "tests/support/wait_until.h"

namespace {

using brisko::test::SaturatedListener;
using brisko::test::OpenDescriptorCount;
using brisko::test::PeerScript;
using brisko::test::ScriptedPeer;

using brisko::test::LoopbackAddress;

int Connect(SOCKET s, std::uint16_t port) {
  const sockaddr_in address = LoopbackAddress(port);
  return connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

using brisko::test::WaitUntil;

// What the covered thread saw: the blocked call's result and code, then
// the codes of a later socket, connect and name lookup.
struct Outcome {
  int result = 0;
  int error = 0;
  SOCKET later = 0;
  int laterError = 0;
  int laterConnectError = 0;
  int lookupError = 0;
  int addrInfoResult = 0;
  addrinfo* addrInfoList = nullptr;
};

// Runs `blockingCall` (given a fresh socket) on a thread tied to `cancel`,
// calls `cancelWhen` on this thread and then Cancel, and collects what the
// covered thread saw. The socket is closed on that thread.
Outcome CancelDuring(std::uint16_t port, const std::function<int(SOCKET)>& blockingCall,
                     const std::function<void()>& cancelWhen) {
  brisko::platform::BlockingCallCancel cancel;
  Outcome outcome;
  std::atomic<bool> started{false};
  std::thread covered([&] {
    brisko::platform::BlockingCallScope scope(cancel);
    const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(s, INVALID_SOCKET);
    started = true;
    outcome.result = blockingCall(s);
    outcome.error = WSAGetLastError();
    outcome.later = socket(AF_INET, SOCK_STREAM, 0);
    outcome.laterError = WSAGetLastError();
    Connect(s, port);
    outcome.laterConnectError = WSAGetLastError();
    EXPECT_EQ(gethostbyname("localhost"), nullptr);
    outcome.lookupError = WSAGetLastError();
    // Never into the system resolver, which nothing would wake.
    outcome.addrInfoResult = getaddrinfo("localhost", "80", nullptr, &outcome.addrInfoList);
    EXPECT_EQ(closesocket(s), 0);
  });
  WaitUntil([&] { return started.load(); });
  cancelWhen();
  cancel.Cancel();
  covered.join();
  EXPECT_TRUE(cancel.IsCancelled());
  return outcome;
}

void ExpectCancelled(const Outcome& outcome) {
  EXPECT_EQ(outcome.result, SOCKET_ERROR);
  EXPECT_EQ(outcome.error, WSAEINTR);
  EXPECT_EQ(outcome.later, INVALID_SOCKET);
  EXPECT_EQ(outcome.laterError, WSAEINTR);
  EXPECT_EQ(outcome.laterConnectError, WSAEINTR);
  EXPECT_EQ(outcome.lookupError, WSAEINTR);
  EXPECT_EQ(outcome.addrInfoResult, WSAEINTR);
  EXPECT_EQ(outcome.addrInfoList, nullptr);
}

TEST(BlockingCallCancel, WakesAConnectToAHostThatDropsItsPackets) {
  SaturatedListener silent;
  const std::size_t before = OpenDescriptorCount();
  const Outcome outcome = CancelDuring(
      silent.Port(), [&](SOCKET s) { return Connect(s, silent.Port()); },
      [&] { WaitUntil([&] { return silent.ConnectPending(); }); });
  ExpectCancelled(outcome);
  EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(BlockingCallCancel, WakesASelectAndARecvWaitingForAPeer) {
  const std::size_t before = OpenDescriptorCount();
  // Accepts, reads, says nothing; holds its side open until it goes.
  std::optional<ScriptedPeer> peer{std::in_place, std::vector<PeerScript>{PeerScript{}, PeerScript{}}};
  struct TestCase {
    const char* name;
    std::function<int(SOCKET)> wait;
  };
  const TestCase cases[] = {
      {"select without a time limit",
       [](SOCKET s) {
         winsock::fd_set readable{};
         readable.fd_count = 1;
         readable.fd_array[0] = s;
         return select(0, &readable, nullptr, nullptr, nullptr);
       }},
      {"recv",
       [](SOCKET s) {
         char byte = 0;
         return recv(s, &byte, 1, 0);
       }},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> connected{false};
    const Outcome outcome = CancelDuring(
        peer->Port(),
        [&](SOCKET s) {
          EXPECT_EQ(Connect(s, peer->Port()), 0);
          const char request[] = "GET / HTTP/1.0\r\n\r\n";
          EXPECT_EQ(send(s, request, sizeof request - 1, 0), static_cast<int>(sizeof request - 1));
          connected = true;
          return c.wait(s);
        },
        [&] {
          WaitUntil([&] { return connected.load(); });
          // Give the call time to block; cancelling earlier is just as valid.
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
    ExpectCancelled(outcome);
  }
  peer.reset();
  EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(BlockingCallCancel, LeavesOtherThreadsSocketsAlone) {
  // The covered thread closes its socket; this thread's next socket gets
  // the same number. Cancel must not shut it down, nor this thread's other one.
  ScriptedPeer peer{{PeerScript{}.Send("one"), PeerScript{}.Send("two")}};
  brisko::platform::BlockingCallCancel cancel;
  // The system hands out the lowest free number, but another thread of the
  // test program may take it first: the step is tried again until this
  // thread's socket has the number the covered thread closed.
  SOCKET reused = INVALID_SOCKET;
  for (int attempt = 0; attempt < 100 && reused == INVALID_SOCKET; ++attempt) {
    SOCKET closed = INVALID_SOCKET;
    std::thread covered([&] {
      brisko::platform::BlockingCallScope scope(cancel);
      closed = socket(AF_INET, SOCK_STREAM, 0);
      EXPECT_EQ(closesocket(closed), 0);
    });
    covered.join();
    const SOCKET next = socket(AF_INET, SOCK_STREAM, 0);
    if (next == closed) {
      reused = next;
    } else {
      EXPECT_EQ(closesocket(next), 0);
    }
  }
  ASSERT_NE(reused, INVALID_SOCKET) << "no socket got the number the covered thread closed";
  const SOCKET other = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(Connect(reused, peer.Port()), 0);
  ASSERT_EQ(Connect(other, peer.Port()), 0);
  cancel.Cancel();
  for (const SOCKET s : {reused, other}) {
    const char request[] = "GET / HTTP/1.0\r\n\r\n";
    EXPECT_EQ(send(s, request, sizeof request - 1, 0), static_cast<int>(sizeof request - 1));
    char buffer[8] = {};
    EXPECT_EQ(recv(s, buffer, 3, 0), 3);
    EXPECT_EQ(closesocket(s), 0);
  }
}

TEST(BlockingCallCancel, AScopeEndsWithItsThreadsWork) {
  // Outside the scope the same thread's calls are its own again.
  brisko::platform::BlockingCallCancel cancel;
  cancel.Cancel();
  {
    brisko::platform::BlockingCallScope scope(cancel);
    EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);
  }
  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_NE(s, INVALID_SOCKET);
  EXPECT_EQ(closesocket(s), 0);
}

} // namespace
