//===- tests/support/full_backlog_listener.cpp - A server that drops SYNs -===//
#include "tests/support/full_backlog_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace brisko::test {
namespace {

// Whether the listener's accept queue holds more than its backlog allows:
// for a listening socket TCP_INFO gives the queue length in tcpi_unacked
// and the backlog in tcpi_sacked. Linux drops SYNs from then on.
bool QueueFull(int listener) {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
    throw std::runtime_error("TCP_INFO of the listener");
  return info.tcpi_unacked > info.tcpi_sacked;
}

} // namespace

FullBacklogListener::FullBacklogListener() {
  m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(m_listener, 0) != 0 ||
      getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (m_listener >= 0) close(m_listener);
    throw std::runtime_error("a loopback listener");
  }
  m_port = ntohs(address.sin_port);
  // While the queue has room a loopback handshake completes at once.
  while (!QueueFull(m_listener)) {
    const int filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (filler < 0) break;
    m_fillers.push_back(filler);
    if (connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) break;
  }
  if (!QueueFull(m_listener)) {
    for (const int filler : m_fillers) close(filler);
    close(m_listener);
    throw std::runtime_error("filling the listener's queue");
  }
}

FullBacklogListener::~FullBacklogListener() {
  for (const int filler : m_fillers) close(filler);
  close(m_listener);
}

bool FullBacklogListener::ConnectPending() const {
  std::ifstream table("/proc/self/net/tcp");
  std::string line;
  std::getline(table, line); // the column heads
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    const int remotePort = std::stoi(remote.substr(remote.find(':') + 1), nullptr, 16);
    if (remotePort == m_port && state == "02") return true; // SYN-SENT
  }
  return false;
}

} // namespace brisko::test
