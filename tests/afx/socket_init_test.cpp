//===- tests/afx/socket_init_test.cpp -------------------------------------===//
#include "platform/afx/afxsock.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Without AfxSocketInit, this send would raise SIGPIPE and end the test program.
TEST(AfxSocketInit, SendToAClosedPeerFailsWithAnErrorCode) {
  ASSERT_TRUE(AfxSocketInit());
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  close(fds[1]);
  errno = 0;
  EXPECT_EQ(send(fds[0], "x", 1, 0), -1);
  EXPECT_EQ(errno, EPIPE);
  close(fds[0]);
}

} // namespace
