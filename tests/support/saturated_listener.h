//===- tests/support/saturated_listener.h - A listener that drops SYNs -*- C++ -*-===//
//
// A loopback listener whose accept queue is full and stays full: it listens
// with a backlog of 0 and fills the queue with connections of its own, and
// never accepts. The kernel then drops the SYN of every further connection
// attempt, which stays pending as if the host were unreachable behind a
// firewall, until the connecting side gives up.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/scripted_peer.h"

namespace brisko::test {

class SaturatedListener {
public:
  // Listens on the loopback address on `port` (0: a free one). Throws when
  // the queue cannot be filled.
  explicit SaturatedListener(Loopback loopback = Loopback::kIPv4, std::uint16_t port = 0);
  ~SaturatedListener();
  SaturatedListener(const SaturatedListener&) = delete;
  SaturatedListener& operator=(const SaturatedListener&) = delete;

  std::uint16_t Port() const { return m_port; }

  // Whether a connection attempt of this process to the port is waiting
  // for an answer (in SYN-SENT), read from /proc/self/net/tcp and tcp6.
  bool ConnectPending() const;

private:
  int m_listenFd = -1;
  std::vector<int> m_fillers;
  std::uint16_t m_port = 0;
};

} // namespace brisko::test
