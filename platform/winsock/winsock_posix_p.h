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

// An IPv4 or IPv6 socket address in plain types: `port` and the address
// bytes in network byte order (an IPv4 address in the first four bytes).
struct SocketAddress {
  bool ipv6 = false;
  std::uint16_t port = 0;
  std::uint8_t bytes[16] = {};
  std::uint32_t flowInfo = 0;
  std::uint32_t scopeId = 0;
};

// A new blocking TCP socket (close-on-exec) of the family; its descriptor or -1.
int OpenTcpSocket(bool ipv6);

// Connects `fd` to `address`. On a non-blocking socket a connection still
// being made fails with WSAEWOULDBLOCK, as Windows reports it. A blocking
// socket waits for the outcome in poll, not in connect, so that a shutdown
// from another thread ends the wait also when it came before the attempt
// began.
int Connect(int fd, const SocketAddress& address);

// Switches `fd` between blocking and non-blocking mode; 0 or -1.
int SetBlocking(int fd, bool blocking);

// Reads and clears the socket's pending error (SO_ERROR) as a Windows
// Sockets code, 0 for none; false with the code left when it cannot be read.
bool TakePendingError(int fd, int& code);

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

// Waits for the entries on the tick clock (timeoutMs < 0: no limit; 0 is
// a plain poll that does not wait); the count of entries with any
// readiness, or -1 (WSAENOTSOCK for a descriptor that is not open).
int Poll(std::vector<PollEntry>& entries, int timeoutMs);

enum class Family { kAny, kIPv4, kIPv6 };

// The addresses of `name` of `family`, in the resolver's order (port 0),
// and its canonical name; a name in the test's host table is answered
// from there. False with the code left when there is none.
bool ResolveAddresses(const char* name, Family family, std::vector<SocketAddress>& addresses,
                      std::string& canonicalName);

// The host name; false with the code left when it cannot be read.
bool HostName(std::string& name);

// Makes SIGPIPE ignored unless the process already has a handler for it.
void IgnoreBrokenPipe();

} // namespace brisko::platform::posix
