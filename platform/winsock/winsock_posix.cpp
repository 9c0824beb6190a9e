//===- platform/winsock/winsock_posix.cpp - Sockets over POSIX ------------===//
//
// This file implements the host side of the socket stand-in with POSIX
// sockets, poll (through the tick clock) and getaddrinfo, the errno table
// and the test's host table. It includes no Windows vocabulary (winsock.h);
// winsock.cpp translates.
//
//===----------------------------------------------------------------------===//
#include "platform/winsock/winsock_posix_p.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>
#include <memory>

#include "platform/system/last_error.h"
#include "platform/system/tick_clock.h"
#include "platform/winsock/host_table.h"
#include "platform/winsock/winsock_errno.h"

namespace brisko::platform {
namespace {

// The Windows Sockets numbers this file needs; winsock.h holds the rest
// but cannot be included next to the host headers.
constexpr int kWsaEintr = 10004;
constexpr int kWsaEacces = 10013;
constexpr int kWsaEfault = 10014;
constexpr int kWsaEinval = 10022;
constexpr int kWsaEmfile = 10024;
constexpr int kWsaEwouldblock = 10035;
constexpr int kWsaEinprogress = 10036;
constexpr int kWsaEalready = 10037;
constexpr int kWsaEnotsock = 10038;
constexpr int kWsaEdestaddrreq = 10039;
constexpr int kWsaEmsgsize = 10040;
constexpr int kWsaEprototype = 10041;
constexpr int kWsaEnoprotoopt = 10042;
constexpr int kWsaEprotonosupport = 10043;
constexpr int kWsaEsocktnosupport = 10044;
constexpr int kWsaEopnotsupp = 10045;
constexpr int kWsaEpfnosupport = 10046;
constexpr int kWsaEafnosupport = 10047;
constexpr int kWsaEaddrinuse = 10048;
constexpr int kWsaEaddrnotavail = 10049;
constexpr int kWsaEnetdown = 10050;
constexpr int kWsaEnetunreach = 10051;
constexpr int kWsaEnetreset = 10052;
constexpr int kWsaEconnaborted = 10053;
constexpr int kWsaEconnreset = 10054;
constexpr int kWsaEnobufs = 10055;
constexpr int kWsaEisconn = 10056;
constexpr int kWsaEnotconn = 10057;
constexpr int kWsaEshutdown = 10058;
constexpr int kWsaEtoomanyrefs = 10059;
constexpr int kWsaEtimedout = 10060;
constexpr int kWsaEconnrefused = 10061;
constexpr int kWsaEloop = 10062;
constexpr int kWsaEnametoolong = 10063;
constexpr int kWsaEhostdown = 10064;
constexpr int kWsaEhostunreach = 10065;
constexpr int kWsaEnotempty = 10066;
constexpr int kWsaEusers = 10068;
constexpr int kWsaEdquot = 10069;
constexpr int kWsaEstale = 10070;
constexpr int kWsaEremote = 10071;
constexpr int kWsaSyscallFailure = 10107;
constexpr int kWsaHostNotFound = 11001;
constexpr int kWsaTryAgain = 11002;
constexpr int kWsaNoRecovery = 11003;
constexpr int kWsaNoData = 11004;

struct ErrnoMapping {
  int error;
  int wsa;
};

// Linux spells some errors twice (EWOULDBLOCK is EAGAIN, ENOTSUP is
// EOPNOTSUPP); only one spelling of each is listed.
constexpr ErrnoMapping kErrnoTable[] = {
    {EINTR, kWsaEintr},
    // A descriptor that is not open is a handle that is not a socket there.
    {EBADF, kWsaEnotsock},
    {ENOTSOCK, kWsaEnotsock},
    {EACCES, kWsaEacces},
    {EPERM, kWsaEacces},
    {EFAULT, kWsaEfault},
    {EINVAL, kWsaEinval},
    {EMFILE, kWsaEmfile},
    {ENFILE, kWsaEmfile},
    {EAGAIN, kWsaEwouldblock},
    {EINPROGRESS, kWsaEinprogress},
    {EALREADY, kWsaEalready},
    {EDESTADDRREQ, kWsaEdestaddrreq},
    {EMSGSIZE, kWsaEmsgsize},
    {EPROTOTYPE, kWsaEprototype},
    {ENOPROTOOPT, kWsaEnoprotoopt},
    {EPROTONOSUPPORT, kWsaEprotonosupport},
    {ESOCKTNOSUPPORT, kWsaEsocktnosupport},
    {EOPNOTSUPP, kWsaEopnotsupp},
    {EPFNOSUPPORT, kWsaEpfnosupport},
    {EAFNOSUPPORT, kWsaEafnosupport},
    {EADDRINUSE, kWsaEaddrinuse},
    {EADDRNOTAVAIL, kWsaEaddrnotavail},
    {ENETDOWN, kWsaEnetdown},
    {ENETUNREACH, kWsaEnetunreach},
    {ENETRESET, kWsaEnetreset},
    {ECONNABORTED, kWsaEconnaborted},
    {ECONNRESET, kWsaEconnreset},
    // Writing after the peer's close: Windows reports the reset it received.
    {EPIPE, kWsaEconnreset},
    {ENOBUFS, kWsaEnobufs},
    {ENOMEM, kWsaEnobufs},
    {EISCONN, kWsaEisconn},
    {ENOTCONN, kWsaEnotconn},
    {ESHUTDOWN, kWsaEshutdown},
    {ETOOMANYREFS, kWsaEtoomanyrefs},
    {ETIMEDOUT, kWsaEtimedout},
    {ECONNREFUSED, kWsaEconnrefused},
    {ELOOP, kWsaEloop},
    {ENAMETOOLONG, kWsaEnametoolong},
    {EHOSTDOWN, kWsaEhostdown},
    {EHOSTUNREACH, kWsaEhostunreach},
    {ENOTEMPTY, kWsaEnotempty},
    {EUSERS, kWsaEusers},
    {EDQUOT, kWsaEdquot},
    {ESTALE, kWsaEstale},
    {EREMOTE, kWsaEremote},
};

void FailWithErrno(int error) { SetLastError(static_cast<DWORD>(WsaErrorFromErrno(error))); }

// The table of the ScopedHostTable that lives now, if any.
std::atomic<const HostTable*> g_hostTable{nullptr};

} // namespace

ScopedHostTable::ScopedHostTable(HostTable table) : m_table{std::move(table)} {
  g_hostTable.store(&m_table, std::memory_order_release);
}

ScopedHostTable::~ScopedHostTable() { g_hostTable.store(nullptr, std::memory_order_release); }

int WsaErrorFromErrno(int error) {
  for (const ErrnoMapping& mapping : kErrnoTable) {
    if (mapping.error == error) return mapping.wsa;
  }
  return kWsaSyscallFailure;
}

int WsaErrorFromAddrInfo(int result, int error) {
  switch (result) {
  case 0:
    return 0;
  case EAI_NONAME:
    return kWsaHostNotFound;
#ifdef EAI_NODATA
  case EAI_NODATA:
#endif
  case EAI_ADDRFAMILY:
    return kWsaNoData;
  case EAI_AGAIN:
    return kWsaTryAgain;
  case EAI_FAIL:
    return kWsaNoRecovery;
  case EAI_MEMORY:
    return kWsaEnobufs;
  case EAI_SYSTEM:
    return WsaErrorFromErrno(error);
  default:
    return kWsaNoRecovery;
  }
}

namespace posix {

namespace {

bool IsFamily(const SocketAddress& address, Family family) {
  return family == Family::kAny || (family == Family::kIPv6) == address.ipv6;
}

// One entry of getaddrinfo's list as a SocketAddress; false for one of
// another kind.
bool FromAddrInfo(const addrinfo& entry, SocketAddress& address) {
  if (entry.ai_family == AF_INET && entry.ai_addrlen >= sizeof(sockaddr_in)) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(entry.ai_addr);
    address = SocketAddress{};
    address.port = in->sin_port;
    std::memcpy(address.bytes, &in->sin_addr, 4);
    return true;
  }
  if (entry.ai_family == AF_INET6 && entry.ai_addrlen >= sizeof(sockaddr_in6)) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(entry.ai_addr);
    address = SocketAddress{};
    address.ipv6 = true;
    address.port = in6->sin6_port;
    std::memcpy(address.bytes, &in6->sin6_addr, 16);
    address.flowInfo = in6->sin6_flowinfo;
    address.scopeId = in6->sin6_scope_id;
    return true;
  }
  return false;
}

// getaddrinfo for TCP; the addresses of `family` in the resolver's order.
bool Lookup(const char* name, int flags, Family family, std::vector<SocketAddress>& addresses,
            std::string& canonicalName) {
  addrinfo hints{};
  hints.ai_family = family == Family::kIPv4   ? AF_INET
                    : family == Family::kIPv6 ? AF_INET6
                                              : AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags;
  addrinfo* list = nullptr;
  const int result = ::getaddrinfo(name, nullptr, &hints, &list);
  if (result != 0) {
    SetLastError(static_cast<DWORD>(WsaErrorFromAddrInfo(result, errno)));
    return false;
  }
  // Freed however the copy ends, a failed allocation included.
  const std::unique_ptr<addrinfo, void (*)(addrinfo*)> found{list, ::freeaddrinfo};
  if (found->ai_canonname != nullptr) canonicalName = found->ai_canonname;
  for (const addrinfo* entry = found.get(); entry != nullptr; entry = entry->ai_next) {
    SocketAddress address;
    if (FromAddrInfo(*entry, address) && IsFamily(address, family)) addresses.push_back(address);
  }
  return true;
}

} // namespace

int OpenTcpSocket(bool ipv6) {
  const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) FailWithErrno(errno);
  return fd;
}

int Connect(int fd, const SocketAddress& address) {
  sockaddr_in target{};
  sockaddr_in6 target6{};
  const sockaddr* name = reinterpret_cast<const sockaddr*>(&target);
  socklen_t size = sizeof target;
  if (address.ipv6) {
    target6.sin6_family = AF_INET6;
    target6.sin6_port = address.port;
    target6.sin6_flowinfo = address.flowInfo;
    std::memcpy(&target6.sin6_addr, address.bytes, 16);
    target6.sin6_scope_id = address.scopeId;
    name = reinterpret_cast<const sockaddr*>(&target6);
    size = sizeof target6;
  } else {
    target.sin_family = AF_INET;
    target.sin_port = address.port;
    std::memcpy(&target.sin_addr, address.bytes, 4);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) {
    FailWithErrno(errno);
    return -1;
  }
  const bool blocking = (flags & O_NONBLOCK) == 0;
  // A blocking connect on a socket that was shut down before it began waits
  // the system's whole retry time; poll on it reports the shutdown at once.
  if (blocking && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    FailWithErrno(errno);
    return -1;
  }
  const int result = ::connect(fd, name, size);
  const int connectError = errno;
  if (blocking) ::fcntl(fd, F_SETFL, flags);
  if (result == 0) return 0;
  if (!blocking && connectError == EINPROGRESS) {
    // Only a non-blocking socket says so; Windows calls it "would block".
    SetLastError(kWsaEwouldblock);
    return -1;
  }
  if (connectError != EINPROGRESS && connectError != EINTR) {
    FailWithErrno(connectError);
    return -1;
  }
  // The connection is being made; Windows blocks until its outcome.
  pollfd entry{fd, POLLOUT, 0};
  while (::poll(&entry, 1, -1) < 0) {
    if (errno != EINTR) {
      FailWithErrno(errno);
      return -1;
    }
  }
  int error = 0;
  socklen_t errorSize = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorSize) != 0) error = errno;
  // Shut down while connecting: the attempt was abandoned, with no error of its own.
  if (error == 0 && (entry.revents & POLLHUP) != 0) error = ECONNABORTED;
  if (error != 0) {
    FailWithErrno(error);
    return -1;
  }
  return 0;
}

int SetBlocking(int fd, bool blocking) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) < 0) {
    FailWithErrno(errno);
    return -1;
  }
  return 0;
}

bool TakePendingError(int fd, int& code) {
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
    FailWithErrno(errno);
    return false;
  }
  code = error == 0 ? 0 : WsaErrorFromErrno(error);
  return true;
}

long SendSome(int fd, const void* bytes, std::size_t length) {
  for (;;) {
    // MSG_NOSIGNAL: a closed peer gives EPIPE, never a signal.
    const ssize_t sent = ::send(fd, bytes, length, MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<long>(sent);
    if (errno != EINTR) {
      FailWithErrno(errno);
      return -1;
    }
  }
}

long ReceiveSome(int fd, void* bytes, std::size_t length) {
  for (;;) {
    const ssize_t received = ::recv(fd, bytes, length, 0);
    if (received >= 0) return static_cast<long>(received);
    if (errno != EINTR) {
      FailWithErrno(errno);
      return -1;
    }
  }
}

int CloseSocket(int fd) {
  // Linux releases the descriptor even when close reports EINTR; never retry.
  if (::close(fd) == 0 || errno == EINTR) return 0;
  FailWithErrno(errno);
  return -1;
}

void ShutDownSocket(int fd) { ::shutdown(fd, SHUT_RDWR); }

int Poll(std::vector<PollEntry>& entries, int timeoutMs) {
  std::vector<WaitedDescriptor> polled;
  polled.reserve(entries.size());
  for (const PollEntry& entry : entries) {
    short events = 0;
    if (entry.wantRead) events |= POLLIN;
    if (entry.wantWrite) events |= POLLOUT;
    if (entry.wantExcept) events |= POLLPRI;
    polled.push_back(WaitedDescriptor{entry.fd, events, 0});
  }
  // A poll without a wait is no wait: it goes straight to the host.
  const int result =
      timeoutMs == 0
          ? PollDescriptors(polled.data(), polled.size(), 0)
          : CurrentTickClock().WaitForDescriptors(
                polled.data(), polled.size(),
                timeoutMs < 0 ? TickClock::kNoTimeLimit : static_cast<std::uint32_t>(timeoutMs));
  if (result < 0) {
    FailWithErrno(errno);
    return -1;
  }
  int ready = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const short got = polled[i].revents;
    if (got & POLLNVAL) {
      FailWithErrno(EBADF);
      return -1;
    }
    PollEntry& entry = entries[i];
    // A peer's close or a reset makes a socket readable: recv then reports it.
    entry.canRead = entry.wantRead && (got & (POLLIN | POLLHUP | POLLERR)) != 0;
    entry.canWrite = entry.wantWrite && (got & (POLLOUT | POLLHUP | POLLERR)) != 0;
    entry.hasExcept = entry.wantExcept && (got & (POLLPRI | POLLERR)) != 0;
    if (entry.canRead || entry.canWrite || entry.hasExcept) ++ready;
  }
  return ready;
}

bool ResolveAddresses(const char* name, Family family, std::vector<SocketAddress>& addresses,
                      std::string& canonicalName) {
  addresses.clear();
  canonicalName = name;
  const HostTable* table = g_hostTable.load(std::memory_order_acquire);
  const auto named = [&](const auto& row) { return row.first == name; };
  const auto known = table == nullptr ? HostTable::const_iterator{}
                                      : std::find_if(table->begin(), table->end(), named);
  if (table != nullptr && known != table->end()) {
    // The test's own addresses, in its order; numeric, so nothing is looked up.
    for (const std::string& text : known->second) {
      std::vector<SocketAddress> parsed;
      std::string ignored;
      if (!Lookup(text.c_str(), AI_NUMERICHOST, Family::kAny, parsed, ignored)) return false;
      for (const SocketAddress& address : parsed)
        if (IsFamily(address, family)) addresses.push_back(address);
    }
  } else if (!Lookup(name, AI_CANONNAME, family, addresses, canonicalName)) {
    return false;
  }
  if (addresses.empty()) {
    SetLastError(kWsaNoData);
    return false;
  }
  return true;
}

bool HostName(std::string& name) {
  char buffer[HOST_NAME_MAX + 1] = {};
  if (::gethostname(buffer, sizeof buffer) != 0) {
    FailWithErrno(errno);
    return false;
  }
  buffer[HOST_NAME_MAX] = '\0';
  name = buffer;
  return true;
}

void IgnoreBrokenPipe() {
  struct sigaction current{};
  if (::sigaction(SIGPIPE, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) {
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
  }
}

} // namespace posix
} // namespace brisko::platform
