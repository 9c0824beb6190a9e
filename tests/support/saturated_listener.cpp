//===- tests/support/saturated_listener.cpp - A listener that drops SYNs --===//
#include "tests/support/saturated_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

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
    // Connect until one connection stays pending: the queue is then full.
    // A filler completes at once on loopback; the pending one is given a
    // generous moment before it counts as dropped.
    for (;;) {
      if (m_fillers.size() > 16)
        throw std::runtime_error("SaturatedListener: the queue never fills");
      const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) Throw("socket");
      m_fillers.push_back(fd);
      LoopbackAddress(loopback, m_port, storage);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&storage), size) == 0) continue;
      if (errno != EINPROGRESS) Throw("connect");
      pollfd entry{fd, POLLOUT, 0};
      if (::poll(&entry, 1, 200) == 0) {
        // Dropped: the probe is no filler, and its retries would only be
        // dropped too.
        ::close(fd);
        m_fillers.pop_back();
        break;
      }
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
