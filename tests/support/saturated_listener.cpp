//===- tests/support/saturated_listener.cpp - A listener that drops SYNs --===//
#include "tests/support/saturated_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace brisko::test {
namespace {

// The loopback address of `loopback` on `port`, and its size.
socklen_t LoopbackAddress(Loopback loopback, std::uint16_t port, sockaddr_storage& storage) {
  std::memset(&storage, 0, sizeof storage);
  if (loopback == Loopback::kIPv6) {
    auto* address = reinterpret_cast<sockaddr_in6*>(&storage);
    address->sin6_family = AF_INET6;
    address->sin6_addr = in6addr_loopback;
    address->sin6_port = htons(port);
    return sizeof *address;
  }
  auto* address = reinterpret_cast<sockaddr_in*>(&storage);
  address->sin_family = AF_INET;
  address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address->sin_port = htons(port);
  return sizeof *address;
}

[[noreturn]] void Throw(const char* what) {
  throw std::runtime_error(std::string{"SaturatedListener: "} + what + ": " + std::strerror(errno));
}

// The length of a listener's accept queue and its limit, from TCP_INFO
// (tcpi_unacked and tcpi_sacked of a listening socket).
std::pair<std::uint32_t, std::uint32_t> AcceptQueue(int listenFd) {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (::getsockopt(listenFd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) Throw("TCP_INFO");
  return {info.tcpi_unacked, info.tcpi_sacked};
}

// Whether the queue is over its limit, so that Linux drops every new SYN.
bool QueueFull(int listenFd) {
  const auto [length, limit] = AcceptQueue(listenFd);
  return length > limit;
}

// Until the accept queue holds `length` connections; false after a minute.
bool WaitForQueueLength(int listenFd, std::size_t length) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (AcceptQueue(listenFd).first < length) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

} // namespace

SaturatedListener::SaturatedListener(Loopback loopback, std::uint16_t port) {
  const int family = loopback == Loopback::kIPv6 ? AF_INET6 : AF_INET;
  try {
    m_listenFd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) Throw("socket");
    sockaddr_storage storage;
    socklen_t size = LoopbackAddress(loopback, port, storage);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&storage), size) != 0 ||
        ::listen(m_listenFd, 0) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&storage), &size) != 0)
      Throw("listen");
    m_port = ntohs(loopback == Loopback::kIPv6
                       ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                       : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    // Connect fillers until the accept queue is over its limit: the kernel
    // then drops every further SYN. The queue's length and limit are read
    // from the listener itself, so that a slow handshake on a loaded
    // machine is waited for, not taken for a dropped one.
    while (!QueueFull(m_listenFd)) {
      if (m_fillers.size() > 16)
        throw std::runtime_error("SaturatedListener: the queue never fills");
      const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) Throw("socket");
      m_fillers.push_back(fd);
      LoopbackAddress(loopback, m_port, storage);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&storage), size) != 0 && errno != EINPROGRESS)
        Throw("connect");
      // The queue had room, so the handshake completes; the ceiling is
      // only for a kernel that never lets it.
      if (!WaitForQueueLength(m_listenFd, m_fillers.size()))
        throw std::runtime_error("SaturatedListener: a filler's handshake never completed");
    }
  } catch (...) {
    for (int fd : m_fillers) ::close(fd);
    if (m_listenFd >= 0) ::close(m_listenFd);
    throw;
  }
}

SaturatedListener::~SaturatedListener() {
  for (int fd : m_fillers) ::close(fd);
  ::close(m_listenFd);
}

bool SaturatedListener::ConnectPending() const {
  for (const char* path : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
    std::ifstream table(path);
    std::string line;
    std::getline(table, line); // the column heads
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      const int remotePort = std::stoi(remote.substr(remote.find(':') + 1), nullptr, 16);
      if (remotePort == m_port && state == "02") return true; // SYN-SENT
    }
  }
  return false;
}

} // namespace brisko::test
