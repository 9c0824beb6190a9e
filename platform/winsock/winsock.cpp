//===- platform/winsock/winsock.cpp - Windows Sockets 1.1 calls -----------===//
//
// This file implements the Windows side of the socket stand-in: argument
// checks, the Windows structures, inet_addr, htons and the thread's host
// entry. The host calls are in winsock_posix.cpp.
//
//===----------------------------------------------------------------------===//
#include "platform/winsock/winsock.h"

#include <bit>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/system/last_error.h"
#include "platform/cancel/socket_cancel_p.h"
#include "platform/winsock/winsock_posix_p.h"

namespace {

namespace posix = brisko::platform::posix;
namespace cancel = brisko::platform::cancel;

// Returns false so that a check can end with `return Fail(code)`. Functions with another failure
// value put it after a comma, as in `return Fail(WSAEFAULT), SOCKET_ERROR`, which sets the code
// first and then yields the value.
bool Fail(int code) {
  WSASetLastError(code);
  return false;
}

// A SOCKET is a descriptor number; anything else is not a socket.
bool DescriptorOf(SOCKET s, int& fd) {
  // The upper bound keeps the cast to int from giving a negative or truncated descriptor. Only the
  // range is checked here, not whether the descriptor is open.
  if (s == INVALID_SOCKET || s > static_cast<SOCKET>(INT_MAX)) return Fail(WSAENOTSOCK);
  fd = static_cast<int>(s);
  return true;
}

// The checks send and recv share: an open socket, flags 0 and a buffer of
// `len` bytes.
bool TransferArguments(SOCKET s, const char* buf, int len, int flags, int& fd) {
  if (!DescriptorOf(s, fd)) return false;
  if (flags != 0) return Fail(WSAEOPNOTSUPP);
  // A null buffer passes when `len` is 0. A negative `len` must stop here, because the callers
  // turn it into a size_t, where it would become a huge count.
  if (len < 0 || (buf == nullptr && len > 0)) return Fail(WSAEFAULT);
  return true;
}

// The host entry that gethostbyname hands out, one per thread, as Windows
// keeps one per thread: valid until the thread's next call.
struct HostEntryStorage {
  // `entry` and `addressList` hold pointers into the other members, so a change to `name` or
  // `addresses` calls for setting those pointers again.
  std::string name;
  std::vector<std::uint32_t> addresses;
  std::vector<char*> addressList;
  char* noAliases[1] = {nullptr};
  hostent entry{};
};

thread_local HostEntryStorage t_hostEntry;

// One part of a dotted address: decimal, octal (leading 0) or hex (0x).
bool ParseAddressPart(const char*& p, std::uint64_t& value) {
  // On success `p` is left at the first character that is not a digit of the base, and the caller
  // judges it. "0x7F" gives 127 and "010" gives 8; "08" stops at the 8 with value 0, which
  // inet_addr then refuses because an 8 neither separates parts nor ends the text.
  int base = 10;
  if (*p == '0') {
    base = 8;
    if (p[1] == 'x' || p[1] == 'X') {
      base = 16;
      p += 2;
    }
  }
  // A lone "0" is a complete part, while "0x" with no digit after it leaves this false and is
  // refused.
  bool anyDigit = base == 8; // the "0" itself
  value = 0;
  for (;; ++p) {
    int digit = -1;
    if (*p >= '0' && *p <= '9') digit = *p - '0';
    else if (base == 16 && *p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
    else if (base == 16 && *p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
    if (digit < 0 || digit >= base) break;
    value = value * base + static_cast<unsigned>(digit);
    // Checked after each digit, so the value is at most 32 bits wide before the next
    // multiplication by up to 16 and cannot overflow its 64 bits, however long the text is.
    if (value > 0xFFFFFFFFu) return false;
    anyDigit = true;
  }
  return anyDigit;
}

} // namespace

int WSAStartup(WORD versionRequested, WSADATA* data) {
  // The low byte is the major version and the high byte the minor one: 0x0101 asks for 1.1, and
  // 0x0002 for 2.0.
  const BYTE major = static_cast<BYTE>(versionRequested & 0xFF);
  const BYTE minor = static_cast<BYTE>(versionRequested >> 8);
  if (data == nullptr) return WSAEFAULT;
  std::memset(data, 0, sizeof *data);
  data->wHighVersion = MAKEWORD(2, 2);
  if (major < 1 || (major == 1 && minor < 1)) {
    data->wVersion = MAKEWORD(2, 2);
    return WSAVERNOTSUPPORTED;
  }
  // A request above 2.2 is answered with 2.2, and a lower one that is accepted comes back
  // unchanged: 3.0 gives 2.2, 1.1 gives 1.1.
  data->wVersion = (major > 2 || (major == 2 && minor > 2)) ? MAKEWORD(2, 2) : versionRequested;
  std::strcpy(data->szDescription, "Brisko sockets over POSIX");
  std::strcpy(data->szSystemStatus, "Running");
  posix::IgnoreBrokenPipe();
  return 0;
}

int WSACleanup() { return 0; }

SOCKET socket(int af, int type, int protocol) {
  if (af != AF_INET && af != AF_INET6) return Fail(WSAEAFNOSUPPORT), INVALID_SOCKET;
  if (type != SOCK_STREAM) return Fail(WSAESOCKTNOSUPPORT), INVALID_SOCKET;
  if (protocol != 0 && protocol != IPPROTO_TCP) return Fail(WSAEPROTONOSUPPORT), INVALID_SOCKET;
  const int fd = cancel::OpenSocket(af == AF_INET6);
  return fd < 0 ? INVALID_SOCKET : static_cast<SOCKET>(fd);
}

int connect(SOCKET s, const sockaddr* name, int namelen) {
  int fd = -1;
  if (!DescriptorOf(s, fd)) return SOCKET_ERROR;
  // The IPv4 size is the least that either family needs, so this check comes before the family is
  // read. The larger IPv6 size is checked once the family is known.
  if (name == nullptr || namelen < static_cast<int>(sizeof(sockaddr_in))) {
    return Fail(WSAEFAULT), SOCKET_ERROR;
  }
  posix::SocketAddress address;
  if (name->sa_family == AF_INET) {
    sockaddr_in target{};
    // Copied out rather than read through a cast pointer, since the caller's bytes need not be
    // aligned for the larger structure. The port stays in network byte order all the way into
    // `address`.
    std::memcpy(&target, name, sizeof target);
    address.port = target.sin_port;
    std::memcpy(address.bytes, &target.sin_addr, 4);
  } else if (name->sa_family == AF_INET6) {
    if (namelen < static_cast<int>(sizeof(sockaddr_in6))) return Fail(WSAEFAULT), SOCKET_ERROR;
    sockaddr_in6 target{};
    std::memcpy(&target, name, sizeof target);
    address.ipv6 = true;
    address.port = target.sin6_port;
    std::memcpy(address.bytes, target.sin6_addr.s6_addr, 16);
    address.flowInfo = target.sin6_flowinfo;
    address.scopeId = target.sin6_scope_id;
  } else {
    return Fail(WSAEAFNOSUPPORT), SOCKET_ERROR;
  }
  // Looked at before the call so that a thread already cancelled does not start a connect that may
  // block, and again afterwards for a cancellation that came meanwhile.
  if (cancel::Cancelled()) return SOCKET_ERROR;
  const int result = posix::Connect(fd, address);
  // Woken by a cancellation: the call was cancelled, whatever the system says.
  if (cancel::Cancelled()) return SOCKET_ERROR;
  return result == 0 ? 0 : SOCKET_ERROR;
}

int ioctlsocket(SOCKET s, long cmd, DWORD* argp) {
  int fd = -1;
  if (!DescriptorOf(s, fd)) return SOCKET_ERROR;
  if (cmd != FIONBIO) return Fail(WSAEINVAL), SOCKET_ERROR;
  if (argp == nullptr) return Fail(WSAEFAULT), SOCKET_ERROR;
  // The sense is turned round here: FIONBIO's nonzero argument means non-blocking, while
  // SetBlocking takes true for blocking.
  return posix::SetBlocking(fd, *argp == 0) == 0 ? 0 : SOCKET_ERROR;
}

int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen) {
  int fd = -1;
  if (!DescriptorOf(s, fd)) return SOCKET_ERROR;
  if (level != SOL_SOCKET || optname != SO_ERROR) return Fail(WSAENOPROTOOPT), SOCKET_ERROR;
  if (optval == nullptr || optlen == nullptr || *optlen < static_cast<int>(sizeof(int)))
    return Fail(WSAEFAULT), SOCKET_ERROR;
  int code = 0;
  // Two errors are kept apart: a failed query returns SOCKET_ERROR, whereas the socket's own
  // pending error is a successful answer, delivered through `optval`.
  if (!posix::TakePendingError(fd, code)) return SOCKET_ERROR;
  std::memcpy(optval, &code, sizeof code);
  *optlen = sizeof code;
  return 0;
}

int send(SOCKET s, const char* buf, int len, int flags) {
  int fd = -1;
  // Arguments are checked before the cancellation, so a bad argument is reported as such even on a
  // cancelled thread.
  if (!TransferArguments(s, buf, len, flags, fd) || cancel::Cancelled()) return SOCKET_ERROR;
  const long sent = posix::SendSome(fd, buf, static_cast<std::size_t>(len));
  // A cancellation during the call wins over its result: even if some bytes were taken, the caller
  // gets SOCKET_ERROR and no count.
  if (cancel::Cancelled()) return SOCKET_ERROR;
  return sent < 0 ? SOCKET_ERROR : static_cast<int>(sent);
}

int recv(SOCKET s, char* buf, int len, int flags) {
  int fd = -1;
  if (!TransferArguments(s, buf, len, flags, fd) || cancel::Cancelled()) return SOCKET_ERROR;
  const long received = posix::ReceiveSome(fd, buf, static_cast<std::size_t>(len));
  // A cancelled socket reads as closed; the call reports its cancellation.
  if (cancel::Cancelled()) return SOCKET_ERROR;
  return received < 0 ? SOCKET_ERROR : static_cast<int>(received);
}

int closesocket(SOCKET s) {
  int fd = -1;
  if (!DescriptorOf(s, fd)) return SOCKET_ERROR;
  // No cancellation check is made here, unlike in connect, send, recv and select, so a cancelled
  // thread still reaches the close.
  return cancel::CloseSocket(fd) == 0 ? 0 : SOCKET_ERROR;
}

namespace winsock {

int select(int /*nfds*/, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
           const timeval* timeout) {
  fd_set* const sets[3] = {readfds, writefds, exceptfds};
  // `entries` and `handles` run in parallel, filled set by set in the order read, write, except.
  // The loop after the poll relies on that same order to match results to sockets.
  std::vector<posix::PollEntry> entries;
  std::vector<SOCKET> handles;
  for (int which = 0; which < 3; ++which) {
    if (sets[which] == nullptr) continue;
    if (sets[which]->fd_count > kFdSetSize) return Fail(WSAEINVAL), SOCKET_ERROR;
    for (UINT i = 0; i < sets[which]->fd_count; ++i) {
      int fd = -1;
      if (!DescriptorOf(sets[which]->fd_array[i], fd)) return SOCKET_ERROR;
      // One entry is made per set membership, so a socket in both the read and the write set has
      // two entries and can count twice in the result.
      entries.push_back(posix::PollEntry{fd, which == 0, which == 1, which == 2, false, false, false});
      handles.push_back(sets[which]->fd_array[i]);
    }
  }
  // Windows refuses a select with nothing to wait for.
  if (entries.empty()) return Fail(WSAEINVAL), SOCKET_ERROR;
  int timeoutMs = -1;
  if (timeout != nullptr) {
    if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return Fail(WSAEINVAL), SOCKET_ERROR;
    // Microseconds are rounded up so that a short wait does not turn into a plain poll: 1
    // microsecond becomes 1 ms, and 1 s with 1500 microseconds becomes 1002 ms. The sum is made in
    // 64 bits and then capped at INT_MAX.
    const long long ms = static_cast<long long>(timeout->tv_sec) * 1000 +
                         (static_cast<long long>(timeout->tv_usec) + 999) / 1000;
    timeoutMs = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
  }
  // Every failure return comes before the sets are rewritten, so a failed select leaves them as
  // the caller filled them.
  if (cancel::Cancelled() || posix::Poll(entries, timeoutMs) < 0) return SOCKET_ERROR;
  if (cancel::Cancelled()) return SOCKET_ERROR;

  // Keep in each set only its ready sockets; the count is over all sets.
  int ready = 0;
  // Runs on across the three sets without a reset, and null sets are skipped just as they were
  // when `entries` was filled.
  std::size_t next = 0;
  for (int which = 0; which < 3; ++which) {
    if (sets[which] == nullptr) continue;
    UINT kept = 0;
    // Taken before `fd_count` is overwritten. `kept` never passes `i`, so the ready sockets can be
    // packed to the front of the same array.
    const UINT count = sets[which]->fd_count;
    for (UINT i = 0; i < count; ++i, ++next) {
      const posix::PollEntry& entry = entries[next];
      const bool isReady = which == 0 ? entry.canRead : which == 1 ? entry.canWrite : entry.hasExcept;
      if (isReady) sets[which]->fd_array[kept++] = handles[next];
    }
    sets[which]->fd_count = kept;
    ready += static_cast<int>(kept);
  }
  return ready;
}

} // namespace winsock

DWORD inet_addr(const char* cp) {
  if (cp == nullptr) return INADDR_NONE;
  std::uint64_t parts[4] = {};
  int count = 0;
  const char* p = cp;
  for (;;) {
    // The count test refuses a fifth part, and with it a dot after the fourth. A dot at the end of
    // a shorter text fails in ParseAddressPart, which finds no digit.
    if (count == 4 || !ParseAddressPart(p, parts[count])) return INADDR_NONE;
    ++count;
    if (*p != '.') break;
    ++p;
  }
  // The text ends at its NUL or at white space, as the BSD parser has it.
  if (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n') return INADDR_NONE;
  for (int i = 0; i + 1 < count; ++i) {
    if (parts[i] > 0xFF) return INADDR_NONE;
  }
  // The last part fills the bytes the earlier ones leave, so its limit depends on the number of
  // parts: four bytes when it stands alone, one byte when it is the fourth.
  const std::uint64_t lastLimit[] = {0xFFFFFFFFu, 0xFFFFFFu, 0xFFFFu, 0xFFu};
  if (parts[count - 1] > lastLimit[count - 1]) return INADDR_NONE;
  std::uint32_t host = static_cast<std::uint32_t>(parts[count - 1]);
  // "127.1" has two parts: 1 is the low 24 bits and 127 goes to bit 24, giving 0x7F000001, which
  // is 127.0.0.1. Likewise "10.1.2" gives 10.1.0.2.
  for (int i = 0; i + 1 < count; ++i) host |= static_cast<std::uint32_t>(parts[i]) << (24 - 8 * i);
  // Network byte order: the first part is the first byte in memory.
  const unsigned char bytes[4] = {static_cast<unsigned char>(host >> 24),
                                  static_cast<unsigned char>(host >> 16),
                                  static_cast<unsigned char>(host >> 8),
                                  static_cast<unsigned char>(host)};
  DWORD address = 0;
  std::memcpy(&address, bytes, sizeof address);
  return address;
}

hostent* gethostbyname(const char* name) {
  // Windows answers an empty name with the local host; nothing here needs
  // that, so it is refused like any unknown name.
  if (name == nullptr || *name == '\0') return Fail(WSAHOST_NOT_FOUND), nullptr;
  if (cancel::Cancelled()) return nullptr;
  HostEntryStorage& storage = t_hostEntry;
  std::vector<posix::SocketAddress> found;
  std::string canonical;
  if (!posix::ResolveAddresses(name, posix::Family::kIPv4, found, canonical)) return nullptr;
  // Built aside and moved into the thread's storage after the lookup has succeeded, so a failed
  // call leaves the previous entry intact.
  std::vector<std::uint32_t> addresses;
  for (const posix::SocketAddress& address : found) {
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, address.bytes, sizeof bytes);
    addresses.push_back(bytes);
  }
  storage.name = canonical;
  storage.addresses = std::move(addresses);
  storage.addressList.clear();
  // The pointers are taken once `storage.addresses` has its final size; adding an address later
  // could move the elements and leave them dangling.
  for (std::uint32_t& address : storage.addresses)
    storage.addressList.push_back(reinterpret_cast<char*>(&address));
  storage.addressList.push_back(nullptr);
  storage.entry.h_name = storage.name.data();
  storage.entry.h_aliases = storage.noAliases;
  storage.entry.h_addrtype = AF_INET;
  storage.entry.h_length = 4;
  storage.entry.h_addr_list = storage.addressList.data();
  return &storage.entry;
}

namespace {

// One node of getaddrinfo's list with room for either socket address.
struct AddrInfoNode {
  // Must stay the first member: FreeNodes turns an addrinfo pointer back into its node by a cast,
  // which holds only while both start at the same address.
  addrinfo info{};
  sockaddr_in6 address{};
};

// Frees a list of nodes, as freeaddrinfo and a failed getaddrinfo do.
void FreeNodes(addrinfo* list) {
  while (list != nullptr) {
    // The link is read before the delete, because it lies inside the node being freed.
    addrinfo* next = list->ai_next;
    delete reinterpret_cast<AddrInfoNode*>(list);
    list = next;
  }
}

// A numeric service text as a port; false for anything else.
bool ParsePort(const char* text, WORD& port) {
  if (text == nullptr) {
    port = 0;
    return true;
  }
  unsigned long value = 0;
  const char* p = text;
  // At most six digits are read, which keeps `value` small. "000080" is port 80, but a seventh
  // digit is left unread and makes the text fail below, as do an empty text, a sign or a space.
  for (; *p >= '0' && *p <= '9' && p - text < 6; ++p)
    value = value * 10 + static_cast<unsigned>(*p - '0');
  if (p == text || *p != '\0' || value > 0xFFFF) return false;
  port = static_cast<WORD>(value);
  return true;
}

// Returns the code itself, since getaddrinfo reports its failure as the return value rather than
// as SOCKET_ERROR.
int FailAddrInfo(int code) {
  WSASetLastError(code);
  return code;
}

} // namespace

int getaddrinfo(const char* nodename, const char* servname, const addrinfo* hints,
                addrinfo** res) {
  if (res == nullptr) return FailAddrInfo(WSAEINVAL);
  *res = nullptr;
  const int family = hints != nullptr ? hints->ai_family : AF_UNSPEC;
  const int type = hints != nullptr ? hints->ai_socktype : 0;
  WORD port = 0;
  if (nodename == nullptr || (hints != nullptr && hints->ai_flags != 0) ||
      (family != AF_UNSPEC && family != AF_INET && family != AF_INET6) ||
      (type != 0 && type != SOCK_STREAM) || !ParsePort(servname, port))
    return FailAddrInfo(WSAEINVAL);
  if (*nodename == '\0') return FailAddrInfo(WSAHOST_NOT_FOUND);
  // A cancelled thread must not go into the system resolver, which nothing
  // wakes: it could wait there for the resolver's whole time-out.
  if (cancel::Cancelled()) return WSAEINTR;
  std::vector<posix::SocketAddress> found;
  std::string canonical;
  const posix::Family wanted = family == AF_INET    ? posix::Family::kIPv4
                               : family == AF_INET6 ? posix::Family::kIPv6
                                                    : posix::Family::kAny;
  if (!posix::ResolveAddresses(nodename, wanted, found, canonical)) return WSAGetLastError();
  addrinfo* head = nullptr;
  // Points at the link to fill next, first `head` and then the last node's `ai_next`, so the list
  // keeps the resolver's order and the first node needs no special case.
  addrinfo** tail = &head;
  try {
    for (const posix::SocketAddress& address : found) {
      auto* node = new AddrInfoNode;
      *tail = &node->info;
      tail = &node->info.ai_next;
      node->info.ai_socktype = SOCK_STREAM;
      node->info.ai_protocol = IPPROTO_TCP;
      // The address lies in the same allocation as the addrinfo, so deleting the node frees both.
      node->info.ai_addr = reinterpret_cast<sockaddr*>(&node->address);
      if (address.ipv6) {
        node->info.ai_family = AF_INET6;
        node->info.ai_addrlen = sizeof(sockaddr_in6);
        node->address.sin6_family = AF_INET6;
        node->address.sin6_port = htons(port);
        node->address.sin6_flowinfo = address.flowInfo;
        std::memcpy(node->address.sin6_addr.s6_addr, address.bytes, 16);
        node->address.sin6_scope_id = address.scopeId;
      } else {
        node->info.ai_family = AF_INET;
        node->info.ai_addrlen = sizeof(sockaddr_in);
        // Built as a sockaddr_in of its own and copied over the start of the larger IPv6 field: 16
        // of its 28 bytes are written and the rest stay zero.
        sockaddr_in v4{};
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        std::memcpy(&v4.sin_addr, address.bytes, 4);
        std::memcpy(&node->address, &v4, sizeof v4);
      }
    }
  } catch (const std::bad_alloc&) {
    // Nodes are linked as soon as they are allocated and their `ai_next` starts as null, so `head`
    // is a properly ended list of all made so far. `*res` is still null at this point.
    FreeNodes(head);
    return FailAddrInfo(WSAENOBUFS);
  }
  *res = head;
  return 0;
}

void freeaddrinfo(addrinfo* ai) { FreeNodes(ai); }

WORD htons(WORD hostshort) {
  if constexpr (std::endian::native == std::endian::big) return hostshort;
  // 8080 is 0x1F90: the shifts give 0x1F and 0x1F9000, and the cast drops the bits above 16,
  // leaving 0x901F.
  return static_cast<WORD>((hostshort >> 8) | (hostshort << 8));
}

int gethostname(char* name, int namelen) {
  if (name == nullptr || namelen < 0) return Fail(WSAEFAULT), SOCKET_ERROR;
  std::string host;
  if (!posix::HostName(host)) return SOCKET_ERROR;
  // The extra byte is the NUL, so a 12-character name needs 13 bytes. A name that does not fit is
  // not cut short; the buffer is left untouched.
  if (host.size() + 1 > static_cast<std::size_t>(namelen)) return Fail(WSAEFAULT), SOCKET_ERROR;
  std::memcpy(name, host.c_str(), host.size() + 1);
  return 0;
}

// Socket codes share the slot of SetLastError, so a later call that sets the last error replaces
// them; read the code straight after the failure.
void WSASetLastError(int error) { SetLastError(static_cast<DWORD>(error)); }

int WSAGetLastError() { return static_cast<int>(GetLastError()); }
