//===- tests/cddb/client_socket_test.cpp - The TCP socket of one command --===//
#include "cddb/client_socket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/last_error.h"
#include "tests/support/descriptors.h"
#include "tests/support/scripted_peer.h"

namespace {

using brisko::test::OpenDescriptorCount;
using brisko::test::PeerScript;
using brisko::test::ScriptedPeer;

TEST(ClientSocket, ConnectToHostTakesDottedAddressesAndNames) {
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
    EXPECT_EQ(socket.ConnectToHost(c.host.c_str(), peer.Port()), c.connects ? TRUE : FALSE);
    if (!c.connects) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSAEINVAL));
    }
  }
}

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
  ASSERT_TRUE(socket.ConnectToHost("127.0.0.1", peer.Port()));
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
  ASSERT_TRUE(socket.ConnectToHost("127.0.0.1", peer.Port()));
  ASSERT_TRUE(socket.Send(request.data(), static_cast<int>(request.size())));
  char byte = 0;
  EXPECT_EQ(socket.Receive(&byte, 1), 0); // wait for the peer's close
  ASSERT_EQ(peer.Requests().size(), 1u);
  EXPECT_EQ(peer.Requests()[0].size(), request.size());
}

} // namespace
