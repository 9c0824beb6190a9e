//===- platform/winsock/winsock_posix_p.h - Host side of the sockets -*- C++ -*-===//
//
// What winsock.cpp asks of the host, in plain types so that neither side
// sees the other's headers (both use the same names: socket, fd_set...).
// Every call that fails leaves a Windows Sockets code in the thread's last
// error and returns -1 (or false).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brisko::platform::posix {

// A new blocking IPv4 TCP socket (close-on-exec); its descriptor or -1.
int OpenTcpSocket();

// Connects `fd` to an IPv4 address and port, both in network byte order.
// A blocking socket waits for the outcome in poll, not in connect, so that
// a shutdown from another thread ends the wait also when it came before
// the attempt began.
int ConnectIPv4(int fd, std::uint32_t address, std::uint16_t port);

// One send without SIGPIPE; the count or -1.
long SendSome(int fd, const void* bytes, std::size_t length);

// One receive; the count, 0 at the peer's close, or -1.
long ReceiveSome(int fd, void* bytes, std::size_t length);

// Closes a descriptor; 0 or -1.
int CloseSocket(int fd);

// Shuts both directions of a socket down, waking any call blocked on it;
// the outcome is not reported (an unconnected socket refuses, harmlessly).
void ShutDownSocket(int fd);

struct PollEntry {
  int fd;
  bool wantRead, wantWrite, wantExcept;
  bool canRead, canWrite, hasExcept;
};

// Waits for the entries (timeoutMs < 0: no limit); the count of entries
// with any readiness, or -1 (WSAENOTSOCK for a descriptor that is not open).
int Poll(std::vector<PollEntry>& entries, int timeoutMs);

// The IPv4 addresses (network byte order) and canonical name of `name`.
bool ResolveIPv4(const char* name, std::vector<std::uint32_t>& addresses,
                 std::string& canonicalName);

// The host name; false with the code left when it cannot be read.
bool HostName(std::string& name);

// Makes SIGPIPE ignored unless the process already has a handler for it.
void IgnoreBrokenPipe();

} // namespace brisko::platform::posix
