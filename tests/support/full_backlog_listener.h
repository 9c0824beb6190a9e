//===- tests/support/full_backlog_listener.h - A server that drops SYNs -*- C++ -*-===//
//
// A listener on 127.0.0.1 that never accepts, made with a backlog of 0 and
// its accept queue filled by connections of its own. Linux drops every
// further SYN to it, so a connect to its port waits as for a host whose
// packets are dropped by a firewall, for the system's whole retry time
// (over two minutes). No host socket header here, so it can sit next to
// platform/winsock/winsock.h.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <vector>

namespace brisko::test {

class FullBacklogListener {
public:
  // Throws std::runtime_error when the listener cannot be made or filled.
  FullBacklogListener();
  ~FullBacklogListener();
  FullBacklogListener(const FullBacklogListener&) = delete;
  FullBacklogListener& operator=(const FullBacklogListener&) = delete;

  std::uint16_t Port() const { return m_port; }

  // Whether a connection attempt of this process to the port is waiting
  // for an answer (in SYN-SENT), read from /proc/self/net/tcp.
  bool ConnectPending() const;

private:
  int m_listener = -1;
  std::uint16_t m_port = 0;
  std::vector<int> m_fillers;
};

} // namespace brisko::test
