//===- platform/winsock/winsock.h - Windows Sockets 1.1 ----------*- C++ -*-===//
//
// Stand-in for the part of Windows Sockets that Brisko calls: a TCP client
// socket (IPv4 or IPv6) that connects, within a time limit when made
// non-blocking for the connect, sends, polls and receives, plus name lookup
// (inet_addr, gethostbyname, getaddrinfo, gethostname), htons and the
// start-up call. It rests on POSIX sockets (winsock_posix.cpp); this header carries
// only Windows vocabulary, so the client code that includes it sees no host
// header.
//
// Where it knowingly differs:
// - A SOCKET is the host's descriptor number.
// - glibc's <stdlib.h> already brings `fd_set`, `timeval` and `select` (and
//   the FD_ macros) into every C++ file, so the Windows versions of those
//   three live in namespace `winsock` (and FD_SETSIZE is
//   winsock::kFdSetSize). Write `winsock::fd_set` and
//   `winsock::timeval`; an unqualified `select(...)` with them finds the
//   stand-in through argument-dependent lookup. Fill an fd_set by hand
//   (fd_count, fd_array), as the FD_ macros would.
// - Failures leave Windows Sockets codes (the numbers that platform uses) in
//   the thread's last error, mapped from errno through one table
//   (WsaErrorFromErrno, winsock_errno.h). An errno the table does not know
//   is reported as WSASYSCALLFAILURE, never dropped.
// - send never raises SIGPIPE: writing to a connection the peer has closed
//   fails with a code, as on Windows.
// - Only flags 0 are accepted by send and recv; anything else fails with
//   WSAEOPNOTSUPP rather than being ignored.
// - A select that waits (a time-out other than zero) waits on the tick
//   clock (platform/system/tick_clock.h), so that under a test's virtual
//   clock it lasts virtual time; a zero time-out is a plain poll.
// - getaddrinfo knows only what a TCP client needs: families AF_UNSPEC,
//   AF_INET and AF_INET6, socket type 0 or SOCK_STREAM, no flags, and a
//   numeric service (or none). Tests can answer names from a table of their
//   own (platform/winsock/host_table.h).
// - A thread's blocking calls are cancelled from another thread through
//   blocking_cancel.h, not WSACancelBlockingCall (see there).
//
// Never include this header together with the host's socket headers; it
// reuses their names.
//
// On Windows it is the system's Windows Sockets (<winsock2.h>,
// <ws2tcpip.h>, ws2_32) with only `winsock::fd_set`, `winsock::timeval`
// and `winsock::select` of this header's own, so that the client's waits
// still run on the tick clock and end when its thread is cancelled. What
// differs there from the list above is Windows' own behaviour, and the
// cancellation reaches only those waits (blocking_cancel.h).
//
//===----------------------------------------------------------------------===//
#pragma once

#ifdef _WIN32

#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/system/windows_types.h"

namespace winsock {

inline constexpr UINT kFdSetSize = FD_SETSIZE;

#else

#include <cstddef>
#include <cstdint>
// Declares glibc's own fd_set, timeval and select first, whatever the
// includer's order, so that the names below never meet them half-way.
#include <cstdlib>

#include "platform/system/windows_types.h"

// The WORD/DWORD names of the original are taken by glibc's
// <sys/types.h> (with other widths), so WORD and DWORD stand in for them.
using SOCKET = std::uintptr_t;

inline constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};
inline constexpr int SOCKET_ERROR = -1;

inline constexpr int AF_UNSPEC = 0;
inline constexpr int AF_INET = 2;
inline constexpr int AF_INET6 = 23;
inline constexpr int SOCK_STREAM = 1;
inline constexpr int IPPROTO_TCP = 6;

// ioctlsocket: FIONBIO switches a socket between blocking (0) and
// non-blocking (nonzero) mode.
inline constexpr long FIONBIO = static_cast<long>(0x8004667Eu);

// getsockopt: SO_ERROR at SOL_SOCKET reads and clears the socket's pending
// error (the outcome of a non-blocking connect).
inline constexpr int SOL_SOCKET = 0xFFFF;
inline constexpr int SO_ERROR = 0x1007;

inline constexpr DWORD INADDR_ANY = 0x00000000u;
inline constexpr DWORD INADDR_NONE = 0xFFFFFFFFu;

struct in_addr {
  DWORD s_addr; // network byte order
};

struct sockaddr {
  WORD sa_family;
  char sa_data[14];
};

// The 16-byte IPv4 socket address.
struct sockaddr_in {
  short sin_family;
  WORD sin_port; // network byte order
  in_addr sin_addr;
  char sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16, "the IPv4 socket address is 16 bytes");

struct in6_addr {
  BYTE s6_addr[16];
};

// The 28-byte IPv6 socket address.
struct sockaddr_in6 {
  short sin6_family;
  WORD sin6_port; // network byte order
  DWORD sin6_flowinfo;
  in6_addr sin6_addr;
  DWORD sin6_scope_id;
};
static_assert(sizeof(sockaddr_in6) == 28, "the IPv6 socket address is 28 bytes");

// One address of getaddrinfo's list.
struct addrinfo {
  int ai_flags;
  int ai_family;
  int ai_socktype;
  int ai_protocol;
  std::size_t ai_addrlen;
  char* ai_canonname;
  sockaddr* ai_addr;
  addrinfo* ai_next;
};

// Host entry of gethostbyname. h_addr_list holds 4-byte IPv4 addresses in
// network byte order and ends with a null pointer.
struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
};

inline constexpr int WSADESCRIPTION_LEN = 256;
inline constexpr int WSASYS_STATUS_LEN = 128;

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
};

constexpr WORD MAKEWORD(BYTE low, BYTE high) {
  return static_cast<WORD>(low | (static_cast<WORD>(high) << 8));
}

// --- Windows Sockets error codes (the values of that platform) -----------
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEDESTADDRREQ = 10039;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEPROTOTYPE = 10041;
inline constexpr int WSAENOPROTOOPT = 10042;
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAESOCKTNOSUPPORT = 10044;
inline constexpr int WSAEOPNOTSUPP = 10045;
inline constexpr int WSAEPFNOSUPPORT = 10046;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAENETRESET = 10052;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETOOMANYREFS = 10059;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAELOOP = 10062;
inline constexpr int WSAENAMETOOLONG = 10063;
inline constexpr int WSAEHOSTDOWN = 10064;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSAENOTEMPTY = 10066;
inline constexpr int WSAEPROCLIM = 10067;
inline constexpr int WSAEUSERS = 10068;
inline constexpr int WSAEDQUOT = 10069;
inline constexpr int WSAESTALE = 10070;
inline constexpr int WSAEREMOTE = 10071;
inline constexpr int WSASYSNOTREADY = 10091;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr int WSAEDISCON = 10101;
inline constexpr int WSASYSCALLFAILURE = 10107;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSATRY_AGAIN = 11002;
inline constexpr int WSANO_RECOVERY = 11003;
inline constexpr int WSANO_DATA = 11004;

namespace winsock {

// FD_SETSIZE of the original; glibc takes that name for a macro.
inline constexpr UINT kFdSetSize = 64;

#endif // _WIN32

// A set of sockets for select: a count and an array of handles, not a bit
// mask, so any descriptor number fits. On Windows these are the system's
// layouts as types of their own, so that an unqualified select with them
// finds the one below by argument-dependent lookup rather than the system's.
struct fd_set {
  UINT fd_count;
  SOCKET fd_array[kFdSetSize];
};

struct timeval {
  LONG tv_sec;
  LONG tv_usec;
};

// select: waits until a socket of the sets is ready, or `timeout` (a null
// pointer waits without limit; zero polls). `nfds` is ignored. Each set is
// cut down to its ready sockets; returns their count, or SOCKET_ERROR
// (WSAEINVAL when all sets are empty, WSAENOTSOCK for a handle that is not
// an open socket). Readable includes a peer's close; "except" is urgent data
// or a pending error. It waits on the tick clock; on Windows a thread tied to
// a cancellation (blocking_cancel.h) looks at it every few milliseconds
// while it waits and then fails with WSAEINTR.
int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
           const timeval* timeout);

} // namespace winsock

#ifndef _WIN32

// WSAStartup: makes the stand-in ready. Accepts version 1.1 and later and
// reports 2.2 as the highest. Also makes a write to a connection that the
// peer has closed an error rather than a signal for the whole process
// (SIGPIPE is ignored unless the process already handles it).
// WSAVERNOTSUPPORTED below 1.1, WSAEFAULT for a null `data`.
int WSAStartup(WORD versionRequested, WSADATA* data);

// WSACleanup: nothing to release; returns 0.
int WSACleanup();

// socket: a new TCP socket (AF_INET or AF_INET6, SOCK_STREAM, protocol 0
// or IPPROTO_TCP) in blocking mode; INVALID_SOCKET on failure.
SOCKET socket(int af, int type, int protocol);

// connect: connects to the address in `name`: an IPv4 address (at least 16
// bytes, family AF_INET) or an IPv6 one (at least 28 bytes, AF_INET6). A
// blocking socket waits until the connection is made or refused; a
// non-blocking one fails at once with WSAEWOULDBLOCK while the connection
// is being made (select then reports it writable, or "except" when it
// failed, and SO_ERROR gives the outcome).
int connect(SOCKET s, const sockaddr* name, int namelen);

// ioctlsocket: only FIONBIO (blocking mode off when *argp is nonzero);
// anything else fails with WSAEINVAL.
int ioctlsocket(SOCKET s, long cmd, DWORD* argp);

// getsockopt: only SO_ERROR at SOL_SOCKET, an int: the pending error as a
// Windows Sockets code (0 for none), which it clears. Other options fail
// with WSAENOPROTOOPT; a buffer of fewer than 4 bytes with WSAEFAULT.
int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen);

// send: writes up to `len` bytes; returns the count taken (possibly fewer
// than `len`) or SOCKET_ERROR.
int send(SOCKET s, const char* buf, int len, int flags);

// recv: reads up to `len` bytes; returns the count, 0 when the peer has
// closed (or `len` is 0), or SOCKET_ERROR.
int recv(SOCKET s, char* buf, int len, int flags);

// closesocket: closes the handle; WSAENOTSOCK when it is not open.
int closesocket(SOCKET s);

// inet_addr: the IPv4 address of a text in the "a.b.c.d", "a.b.c", "a.b" or
// "a" form (each part decimal, octal with a leading 0 or hexadecimal with
// 0x; the last part fills the remaining bytes), in network byte order.
// INADDR_NONE for anything else, and also for "255.255.255.255", whose
// address is that same value.
DWORD inet_addr(const char* cp);

// gethostbyname: the IPv4 addresses of `name` through the system resolver.
// The entry lives in storage of the calling thread until its next call.
// Null pointer and WSAHOST_NOT_FOUND / WSATRY_AGAIN / WSANO_RECOVERY /
// WSANO_DATA on failure.
hostent* gethostbyname(const char* name);

// getaddrinfo: the addresses of `nodename` through the system resolver (or
// a test's host table), in the order the resolver gives them, each with
// the port of the numeric `servname` (0 without one). `hints` may be null
// (any family, any type); see the header comment for what it may ask for.
// Returns 0 and the list in `*res`, to be freed with freeaddrinfo, or the
// failure's code (WSAHOST_NOT_FOUND, WSANO_DATA, WSATRY_AGAIN,
// WSANO_RECOVERY, WSAEINVAL for arguments it does not know, WSAENOBUFS),
// which is also left as the last error.
int getaddrinfo(const char* nodename, const char* servname, const addrinfo* hints,
                addrinfo** res);

// freeaddrinfo: frees a list that getaddrinfo gave; a null list is ignored.
void freeaddrinfo(addrinfo* ai);

// htons: a 16-bit value in network byte order.
WORD htons(WORD hostshort);

// gethostname: this machine's host name with its terminating NUL;
// SOCKET_ERROR and WSAEFAULT when it does not fit in `namelen` bytes.
int gethostname(char* name, int namelen);

// WSASetLastError: writes the thread's last error (the slot SetLastError writes).
void WSASetLastError(int error);

// WSAGetLastError: reads the thread's last error.
int WSAGetLastError();

#endif // !_WIN32
