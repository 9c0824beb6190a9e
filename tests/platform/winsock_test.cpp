//===- tests/platform/winsock_test.cpp - Windows Sockets stand-in ---------===//
#include "platform/winsock/winsock.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/last_error.h"
#include "platform/system/virtual_tick_clock.h"
#include "platform/winsock/host_table.h"
#include "platform/winsock/winsock_errno.h"
#include "tests/platform/loopback_address.h"
#include "tests/support/scripted_peer.h"

namespace {

using brisko::platform::ScopedHostTable;
using brisko::platform::ScopedTickClock;
using brisko::platform::VirtualTickClock;
using brisko::test::PeerScript;
using brisko::test::ScriptedPeer;

// A DNS label longer than 63 bytes cannot be put into a query, so the
// resolver refuses the name without sending anything off this machine.
const std::string kUnresolvableName = std::string(64, 'a') + ".invalid";

std::string AddressBytes(DWORD address) {
  unsigned char bytes[4];
  std::memcpy(bytes, &address, 4);
  return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
         std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
}

using brisko::test::LoopbackAddress;

// Gives a blocking socket that the caller must close. The checks are EXPECT because ASSERT needs a
// function returning void, so after a failure the caller goes on with whatever handle came back.
SOCKET ConnectedSocket(std::uint16_t port) {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_NE(s, INVALID_SOCKET);
  const sockaddr_in address = LoopbackAddress(port);
  EXPECT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return s;
}

// An address of getaddrinfo's list as "a.b.c.d:port" or "[v6]:port".
std::string Describe(const addrinfo& entry) {
  if (entry.ai_family == AF_INET) {
    EXPECT_EQ(entry.ai_addrlen, sizeof(sockaddr_in));
    sockaddr_in address{};
    std::memcpy(&address, entry.ai_addr, sizeof address);
    // Swapping two bytes undoes itself, so htons also turns the stored port back into host order:
    // 8880 is 0x22B0, and its bytes come out as 8880 again.
    return AddressBytes(address.sin_addr.s_addr) + ":" + std::to_string(htons(address.sin_port));
  }
  EXPECT_EQ(entry.ai_family, AF_INET6);
  EXPECT_EQ(entry.ai_addrlen, sizeof(sockaddr_in6));
  sockaddr_in6 address{};
  std::memcpy(&address, entry.ai_addr, sizeof address);
  static const in6_addr kLoopback{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}};
  // Only ::1 is recognised. Any other IPv6 address becomes "[?]", which matches no expected string
  // and so fails the comparison in the caller.
  const bool loopback = std::memcmp(&address.sin6_addr, &kLoopback, 16) == 0;
  return std::string{loopback ? "[::1]" : "[?]"} + ":" + std::to_string(htons(address.sin6_port));
}

// Waits (really) until `s` is readable; the count select gives.
int WaitReadable(SOCKET s) {
  // The Windows fd_set is a count with an array of handles, not a bit mask, so both fields must be
  // set. After ten seconds select gives 0, which keeps a silent peer from hanging the test.
  winsock::fd_set readable{};
  readable.fd_count = 1;
  readable.fd_array[0] = s;
  const winsock::timeval limit{10, 0};
  return select(0, &readable, nullptr, nullptr, &limit);
}

TEST(WinsockErrors, ErrnoValuesMapToWindowsSocketsCodes) {
  struct TestCase {
    int error;
    int expected;
  };
  // Most codes are written as plain numbers, so that a wrong constant in the header would show
  // too. Some errors share a code: EBADF and ENOTSOCK both become 10038, EPIPE and ECONNRESET both
  // 10054.
  const TestCase cases[] = {
      {EINTR, 10004},           {EBADF, WSAENOTSOCK},     {ENOTSOCK, 10038},
      {EACCES, WSAEACCES},      {EFAULT, WSAEFAULT},      {EINVAL, 10022},
      {EMFILE, 10024},          {ENFILE, WSAEMFILE},      {EAGAIN, 10035},
      {EWOULDBLOCK, 10035},     {EINPROGRESS, 10036},     {EALREADY, 10037},
      {EPROTONOSUPPORT, 10043}, {EOPNOTSUPP, 10045},      {EAFNOSUPPORT, 10047},
      {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},
      {ENETUNREACH, 10051},     {ECONNABORTED, 10053},    {ECONNRESET, 10054},
      {EPIPE, WSAECONNRESET},   {ENOBUFS, 10055},         {ENOMEM, WSAENOBUFS},
      {EISCONN, 10056},         {ENOTCONN, 10057},        {ETIMEDOUT, 10060},
      {ECONNREFUSED, 10061},    {EHOSTDOWN, 10064},       {EHOSTUNREACH, 10065},
      // Not socket errors at all: reported as a generic failure, not dropped.
      {ENOENT, WSASYSCALLFAILURE}, {EDOM, WSASYSCALLFAILURE}, {0, WSASYSCALLFAILURE},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    EXPECT_EQ(brisko::platform::WsaErrorFromErrno(c.error), c.expected);
  }
}

// Crosses the two pairs of functions to show that they share one value. The other tests depend on
// this when they clear the error with SetLastError(0) and read it with WSAGetLastError.
TEST(WinsockErrors, WsaSetLastErrorWritesTheThreadsLastError) {
  WSASetLastError(WSAEPROTONOSUPPORT);
  EXPECT_EQ(GetLastError(), 10043u);
  SetLastError(WSAETIMEDOUT);
  EXPECT_EQ(WSAGetLastError(), 10060);
}

TEST(WinsockNames, InetAddrParsesTheDottedForms) {
  struct TestCase {
    const char* text;
    const char* expected; // bytes in memory, or nullptr for INADDR_NONE
  };
  // The last part fills all the bytes that the earlier parts leave: in "1.65539", 65539 is
  // 0x010003 and gives the bytes 1, 0, 3. It must fit there, so 256 fails as a fourth part, and
  // 4294967296, which is 2 to the power 32, fails alone. Text after a space is ignored, but the
  // "x" directly after a digit is refused, and "08" fails because 8 is no octal digit.
  const TestCase cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"192.168.10.250", "192.168.10.250"},
      {"0.0.0.0", "0.0.0.0"},
      {"1.2.3", "1.2.0.3"},         // the last part fills two bytes
      {"1.65539", "1.1.0.3"},       // ... or three
      {"2130706433", "127.0.0.1"},  // ... or all four
      {"0x7f.1", "127.0.0.1"},
      {"010.0.0.1", "8.0.0.1"},     // a leading zero is octal
      {"1.2.3.4 trailing", "1.2.3.4"},
      // 255.255.255.255 is INADDR_NONE itself: the caller cannot tell it apart.
      {"255.255.255.255", nullptr},
      {"4294967295", nullptr},
      {"", nullptr},
      {"localhost", nullptr},
      {"1.2.3.4.5", nullptr},
      {"256.1.1.1", nullptr},
      {"1.2.3.256", nullptr},
      {"1.2.3.4x", nullptr},
      {"1..3.4", nullptr},
      {"1.2.3.", nullptr},
      {"08.1.1.1", nullptr},
      {"4294967296", nullptr},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.text);
    const DWORD address = inet_addr(c.text);
    if (c.expected == nullptr) {
      EXPECT_EQ(address, INADDR_NONE);
    } else {
      EXPECT_EQ(AddressBytes(address), c.expected);
    }
  }
  EXPECT_EQ(inet_addr(nullptr), INADDR_NONE);
}

TEST(WinsockNames, HtonsPutsTheHighByteFirst) {
  // 0x1F90 is port 8080. Looking at the bytes in memory, not at the returned number, makes the
  // check hold on hosts of either endianness.
  const WORD port = htons(0x1F90);
  unsigned char bytes[2];
  std::memcpy(bytes, &port, 2);
  EXPECT_EQ(bytes[0], 0x1F);
  EXPECT_EQ(bytes[1], 0x90);
}

TEST(WinsockNames, GethostbynameFindsLocalhostInIPv4) {
  const hostent* entry = gethostbyname("localhost");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->h_addrtype, AF_INET);
  EXPECT_EQ(entry->h_length, 4);
  ASSERT_NE(entry->h_addr_list[0], nullptr);
  DWORD first = 0;
  std::memcpy(&first, entry->h_addr_list[0], 4);
  EXPECT_EQ(AddressBytes(first), "127.0.0.1");
}

// The hostent belongs to the library and may be overwritten by the next lookup on the same thread.
// If threads shared one entry, a lookup on one could change the address while another reads it.
TEST(WinsockNames, GethostbynameKeepsOneEntryPerThread) {
  constexpr int kThreads = 4;
  // Each thread writes only its own element, and the elements are read after the joins, so no lock
  // is needed.
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&wrong, t] {
      for (int i = 0; i < 200; ++i) {
        const hostent* entry = gethostbyname(i % 2 == 0 ? "localhost" : "127.0.0.1");
        DWORD address = 0;
        if (entry == nullptr || entry->h_addr_list[0] == nullptr) {
          ++wrong[t];
          continue;
        }
        std::memcpy(&address, entry->h_addr_list[0], 4);
        if (AddressBytes(address) != "127.0.0.1") ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(wrong[t], 0);
  }
}

TEST(WinsockNames, GetaddrinfoGivesBothFamiliesInTheResolversOrder) {
  struct TestCase {
    const char* name;
    int family; // of the hints
    std::vector<std::string> expected;
  };
  // The table applies while this object lives, so it has to stay in scope for all the lookups
  // below. The two literal addresses among the cases are not in it and must be parsed from their
  // text.
  const ScopedHostTable hosts{{{"mixed.test", {"::1", "127.0.0.1", "127.0.0.2"}},
                               {"v6only.test", {"::1"}}}};
  const TestCase cases[] = {
      {"mixed.test", AF_UNSPEC, {"[::1]:8880", "127.0.0.1:8880", "127.0.0.2:8880"}},
      {"mixed.test", AF_INET, {"127.0.0.1:8880", "127.0.0.2:8880"}},
      {"mixed.test", AF_INET6, {"[::1]:8880"}},
      {"v6only.test", AF_UNSPEC, {"[::1]:8880"}},
      {"127.0.0.1", AF_UNSPEC, {"127.0.0.1:8880"}},
      {"::1", AF_UNSPEC, {"[::1]:8880"}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.family);
    addrinfo hints{};
    hints.ai_family = c.family;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    ASSERT_EQ(getaddrinfo(c.name, "8880", &hints, &found), 0);
    // The addresses are turned into strings before freeaddrinfo, since the list and the socket
    // addresses in it are gone after that call.
    std::vector<std::string> addresses;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
      EXPECT_EQ(a->ai_socktype, SOCK_STREAM);
      addresses.push_back(Describe(*a));
    }
    freeaddrinfo(found);
    EXPECT_EQ(addresses, c.expected);
  }
}

TEST(WinsockNames, GetaddrinfoWithoutHintsOrServiceGivesPortZero) {
  const ScopedHostTable hosts{{{"one.test", {"127.0.0.9"}}}};
  addrinfo* found = nullptr;
  ASSERT_EQ(getaddrinfo("one.test", nullptr, nullptr, &found), 0);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Describe(*found), "127.0.0.9:0");
  // One address must give exactly one entry even though no socket type was asked for. A POSIX
  // getaddrinfo may list the same address once for each socket type in that case.
  EXPECT_EQ(found->ai_next, nullptr);
  freeaddrinfo(found);
  freeaddrinfo(nullptr);
  // The table answers gethostbyname too, with its IPv4 addresses.
  const hostent* entry = gethostbyname("one.test");
  ASSERT_NE(entry, nullptr);
  DWORD first = 0;
  std::memcpy(&first, entry->h_addr_list[0], 4);
  EXPECT_EQ(AddressBytes(first), "127.0.0.9");
}

TEST(WinsockNames, GetaddrinfoRefusesWhatItDoesNotKnow) {
  struct TestCase {
    const char* label;
    const char* name;
    const char* service;
    int flags, family, type;
    int expected;
  };
  const ScopedHostTable hosts{{{"v6only.test", {"::1"}}}};
  // Each row has one thing wrong, so the code points to it. 65536 is one more than a 16-bit port
  // can hold. The last row differs from the first in that the name is known but has only an IPv6
  // address, which gives WSANO_DATA and not WSAHOST_NOT_FOUND.
  const TestCase cases[] = {
      {"an unknown name", kUnresolvableName.c_str(), nullptr, 0, AF_UNSPEC, 0, WSAHOST_NOT_FOUND},
      {"an empty name", "", nullptr, 0, AF_UNSPEC, 0, WSAHOST_NOT_FOUND},
      {"no name", nullptr, "80", 0, AF_UNSPEC, 0, WSAEINVAL},
      {"a service by name", "127.0.0.1", "http", 0, AF_UNSPEC, 0, WSAEINVAL},
      {"a port too large", "127.0.0.1", "65536", 0, AF_UNSPEC, 0, WSAEINVAL},
      {"flags", "127.0.0.1", nullptr, 1, AF_UNSPEC, 0, WSAEINVAL},
      {"another family", "127.0.0.1", nullptr, 0, 1, 0, WSAEINVAL},
      {"datagrams", "127.0.0.1", nullptr, 0, AF_UNSPEC, 2, WSAEINVAL},
      {"no address of the family", "v6only.test", nullptr, 0, AF_INET, 0, WSANO_DATA},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.label);
    addrinfo hints{};
    hints.ai_flags = c.flags;
    hints.ai_family = c.family;
    hints.ai_socktype = c.type;
    // A non-null marker that is never dereferenced: the null check below passes only if the
    // failing call itself clears the result.
    addrinfo* found = reinterpret_cast<addrinfo*>(1);
    SetLastError(0);
    EXPECT_EQ(getaddrinfo(c.name, c.service, &hints, &found), c.expected);
    EXPECT_EQ(WSAGetLastError(), c.expected);
    EXPECT_EQ(found, nullptr);
  }
}

TEST(WinsockNames, GethostbynameFailsForUnknownNames) {
  struct TestCase {
    const char* name;
  };
  // A null name counts as an unknown host here, whereas getaddrinfo above answers a null name with
  // WSAEINVAL.
  const TestCase cases[] = {{kUnresolvableName.c_str()}, {""}, {nullptr}};
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name == nullptr ? "(null)" : c.name);
    SetLastError(0);
    EXPECT_EQ(gethostbyname(c.name), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
  }
}

TEST(WinsockNames, GethostnameNeedsRoomForTheTerminatingNul) {
  char name[260] = {};
  ASSERT_EQ(gethostname(name, sizeof name), 0);
  const std::size_t length = std::strlen(name);
  ASSERT_GT(length, 0u);

  char tooSmall[260];
  // Filling the buffer with 'x' leaves no stray NUL in it, so the final comparison proves that
  // gethostname wrote the terminator. For a host name of 5 characters, a size of 5 must fail and a
  // size of 6 must do.
  std::memset(tooSmall, 'x', sizeof tooSmall);
  EXPECT_EQ(gethostname(tooSmall, static_cast<int>(length)), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  EXPECT_EQ(gethostname(tooSmall, static_cast<int>(length + 1)), 0);
  EXPECT_STREQ(tooSmall, name);
}

TEST(WinsockSockets, SocketRefusesWhatItDoesNotProvide) {
  struct TestCase {
    int af, type, protocol;
    int expected;
  };
  // Each row is wrong in a single argument while the others are valid, so the expected code tells
  // which argument was refused.
  const TestCase cases[] = {
      {1, SOCK_STREAM, 0, WSAEAFNOSUPPORT},  // AF_UNIX there
      {AF_INET, 2, 0, WSAESOCKTNOSUPPORT},   // SOCK_DGRAM
      {AF_INET, SOCK_STREAM, 17, WSAEPROTONOSUPPORT},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(socket(c.af, c.type, c.protocol), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), c.expected);
  }
  for (const int af : {AF_INET, AF_INET6}) {
    const SOCKET tcp = socket(af, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(tcp, INVALID_SOCKET);
    EXPECT_EQ(closesocket(tcp), 0);
  }
}

TEST(WinsockSockets, ConnectToAPortWithoutListenerIsRefused) {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(s, INVALID_SOCKET);
  const sockaddr_in address = LoopbackAddress(ScriptedPeer::UnusedPort());
  EXPECT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  // A failed connect does not release the handle, so it still has to be closed.
  EXPECT_EQ(closesocket(s), 0);
}

TEST(WinsockSockets, ConnectChecksTheAddress) {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(s, INVALID_SOCKET);
  sockaddr_in address = LoopbackAddress(80);
  // sockaddr_in takes 16 bytes, so 15 is one too few. No connection is tried in this test: each
  // call must be refused for its arguments, whatever listens on port 80.
  EXPECT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&address), 15), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  address.sin_family = 1;
  EXPECT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
  // An IPv6 address takes 28 bytes.
  address.sin_family = AF_INET6;
  // The size given is still 16 while the family now says IPv6. The length must be checked against
  // the family, or the call would read 12 bytes past the end of the structure.
  EXPECT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  EXPECT_EQ(closesocket(s), 0);
}

TEST(WinsockSockets, ANonBlockingConnectIsFinishedThroughSelect) {
  struct TestCase {
    bool listening;
    int pendingError; // SO_ERROR once select has reported the outcome
  };
  for (const TestCase& c : {TestCase{true, 0}, TestCase{false, WSAECONNREFUSED}}) {
    SCOPED_TRACE(c.listening);
    ScriptedPeer peer{PeerScript{}.SkipRequest()};
    const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(s, INVALID_SOCKET);
    DWORD on = 1;
    ASSERT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
    const sockaddr_in address =
        LoopbackAddress(c.listening ? peer.Port() : ScriptedPeer::UnusedPort());
    // Three outcomes are possible: success at once, a connect still under way, or an immediate
    // refusal. Only the one under way goes through select below.
    const int result = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (result == SOCKET_ERROR) {
      // Still being made (a refusal may also come back at once).
      ASSERT_TRUE(WSAGetLastError() == WSAEWOULDBLOCK || WSAGetLastError() == c.pendingError);
    }
    winsock::fd_set writable{1, {s}};
    // Windows reports a finished connect in the write set and a failed one in the except set, so
    // both sets are passed and either outcome ends the wait.
    winsock::fd_set failed{1, {s}};
    const winsock::timeval limit{10, 0};
    // This reads the error left by connect, so no socket call may be put between the two.
    if (result == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
      ASSERT_GT(select(0, nullptr, &writable, &failed, &limit), 0);
      // Starts at -1 so that the expected 0 of a successful connect can only come from getsockopt.
      // A refusal must arrive as the Windows code, not as the errno value.
      int error = -1;
      int size = sizeof error;
      ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size), 0);
      EXPECT_EQ(error, c.pendingError);
      EXPECT_EQ(size, static_cast<int>(sizeof error));
    }
    DWORD off = 0;
    ASSERT_EQ(ioctlsocket(s, FIONBIO, &off), 0);
    EXPECT_EQ(closesocket(s), 0);
  }
}

TEST(WinsockSockets, IoctlAndGetsockoptKnowOnlyWhatTheClientNeeds) {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(s, INVALID_SOCKET);
  DWORD value = 1;
  // The value pointer is valid here, so the refusal can only be about the command. The next call
  // turns this round, with a known command and a null pointer.
  EXPECT_EQ(ioctlsocket(s, 0x4004667F, &value), SOCKET_ERROR); // FIONREAD there
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  EXPECT_EQ(ioctlsocket(s, FIONBIO, nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  int error = -1;
  int size = sizeof error;
  EXPECT_EQ(getsockopt(s, SOL_SOCKET, 0x1001, reinterpret_cast<char*>(&error), &size),
            SOCKET_ERROR); // SO_SNDBUF there
  EXPECT_EQ(WSAGetLastError(), WSAENOPROTOOPT);
  // SO_ERROR gives a four-byte int, so room for two bytes is refused. The size is both input and
  // output, which is why it is set again before each call.
  size = 2;
  EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size),
            SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  size = sizeof error;
  EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size), 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(closesocket(s), 0);
  EXPECT_EQ(ioctlsocket(s, FIONBIO, &value), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST(WinsockSockets, ATimedSelectWaitsOnTheTickClock) {
  // A peer that sends 300 virtual ms after the request: the select ends at
  // that moment; one that says nothing lets the select last its time.
  VirtualTickClock clock{0};
  // The clock is declared before this object and the peer, both of which refer to it, so it is
  // destroyed after them.
  ScopedTickClock useClock{clock};
  ScriptedPeer peer{{PeerScript{}.Pause(300).Send("x"), PeerScript{}}, &clock};
  for (const std::uint64_t expected : {300u, 1500u}) {
    SCOPED_TRACE(expected);
    const SOCKET s = ConnectedSocket(peer.Port());
    const char request[] = "GET / HTTP/1.0\r\n\r\n";
    ASSERT_EQ(send(s, request, sizeof request - 1, 0), static_cast<int>(sizeof request - 1));
    winsock::fd_set readable{1, {s}};
    // One second and 500000 microseconds make 1500 ms. On the first connection the data comes at
    // 300 ms, so select returns 1 with 300 ms gone; on the second it returns 0 after the full 1500
    // ms.
    const winsock::timeval limit{1, 500000};
    const std::uint64_t start = clock.NowMilliseconds();
    EXPECT_EQ(select(0, &readable, nullptr, nullptr, &limit), expected < 1500 ? 1 : 0);
    EXPECT_EQ(clock.NowMilliseconds() - start, expected);
    EXPECT_EQ(closesocket(s), 0);
  }
}

TEST(WinsockSockets, ExchangeWithALoopbackPeer) {
  ScriptedPeer peer{PeerScript{}.Send("hello back").Close()};
  const SOCKET s = ConnectedSocket(peer.Port());
  const char request[] = "GET / HTTP/1.0\r\n\r\n";
  EXPECT_EQ(send(s, request, sizeof request - 1, 0), static_cast<int>(sizeof request - 1));

  std::string received;
  char buffer[64];
  // TCP keeps no message borders, so the ten bytes may come in several pieces and are gathered
  // until recv gives 0. The peer's close also makes the socket readable, so the wait before that
  // last recv returns 1 as well.
  for (;;) {
    ASSERT_EQ(WaitReadable(s), 1);
    const int n = recv(s, buffer, sizeof buffer, 0);
    ASSERT_NE(n, SOCKET_ERROR);
    if (n == 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(received, "hello back");
  EXPECT_EQ(peer.Requests(), std::vector<std::string>{request});
  EXPECT_EQ(closesocket(s), 0);
}

TEST(WinsockSockets, SelectPollsWithoutWaiting) {
  ScriptedPeer peer{PeerScript{}}; // accepts, reads, says nothing
  const SOCKET s = ConnectedSocket(peer.Port());
  winsock::fd_set readable{};
  readable.fd_count = 1;
  readable.fd_array[0] = s;
  const winsock::timeval zero{0, 0};
  EXPECT_EQ(select(0, &readable, nullptr, nullptr, &zero), 0);
  // select rewrites the set to hold only the ready sockets, here none. A set must therefore be
  // filled again before it is reused, as is done further down.
  EXPECT_EQ(readable.fd_count, 0u);

  // Nothing to wait for at all is an error on Windows.
  EXPECT_EQ(select(0, nullptr, nullptr, nullptr, &zero), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  EXPECT_EQ(closesocket(s), 0);

  // Not a closed handle's number: the peer's thread may reuse that at any
  // moment. No descriptor can be open at or above the process's limit.
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  readable.fd_count = 1;
  // With a soft limit of 1024 the highest possible descriptor is 1023, so 1024 cannot be open. The
  // cap of 2 to the power 30 is for an unlimited or huge limit and keeps the number positive in an
  // int.
  readable.fd_array[0] = static_cast<SOCKET>(std::min<rlim_t>(limit.rlim_cur, 1u << 30));
  EXPECT_EQ(select(0, &readable, nullptr, nullptr, &zero), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST(WinsockSockets, CallsOnAClosedHandleFail) {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(s, INVALID_SOCKET);
  ASSERT_EQ(closesocket(s), 0);
  char byte = 0;
  // Nothing is opened between the two closes, so the number cannot have been given to a new
  // descriptor that this call would close by mistake.
  EXPECT_EQ(closesocket(s), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(send(INVALID_SOCKET, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(recv(INVALID_SOCKET, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST(WinsockSockets, UnknownFlagsAreRefused) {
  ScriptedPeer peer{PeerScript{}.SkipRequest()};
  const SOCKET s = ConnectedSocket(peer.Port());
  char byte = 'x';
  // The connection is live and the buffer valid, so only the flag can be the reason for the
  // refusal.
  EXPECT_EQ(send(s, &byte, 1, 1), SOCKET_ERROR); // MSG_OOB there
  EXPECT_EQ(WSAGetLastError(), WSAEOPNOTSUPP);
  EXPECT_EQ(recv(s, &byte, 1, 2), SOCKET_ERROR); // MSG_PEEK there
  EXPECT_EQ(WSAGetLastError(), WSAEOPNOTSUPP);
  EXPECT_EQ(closesocket(s), 0);
}

// Without MSG_NOSIGNAL the second send would raise SIGPIPE and end the test
// binary (nothing here ignores the signal).
TEST(WinsockSockets, SendingToAClosedPeerFailsWithACode) {
  ScriptedPeer peer{PeerScript{}.SkipRequest().Close()};
  const SOCKET s = ConnectedSocket(peer.Port());
  ASSERT_EQ(WaitReadable(s), 1); // the peer's close
  char byte = 0;
  ASSERT_EQ(recv(s, &byte, 1, 0), 0);

  const std::string data(4096, 'x');
  int result = 0;
  // The first send usually succeeds, since the kernel just queues the data; the closed peer
  // answers with a reset, and only a later send sees it. The system may report that as ECONNRESET
  // or EPIPE, which both map to WSAECONNRESET. The limit of 100 attempts ends the loop if no error
  // ever comes.
  for (int attempt = 0; attempt < 100 && result != SOCKET_ERROR; ++attempt)
    result = send(s, data.data(), static_cast<int>(data.size()), 0);
  EXPECT_EQ(result, SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
  EXPECT_EQ(closesocket(s), 0);
}

TEST(WinsockSockets, ReceiveAfterAResetFails) {
  ScriptedPeer peer{PeerScript{}.Reset()};
  const SOCKET s = ConnectedSocket(peer.Port());
  const char request[] = "GET / HTTP/1.0\r\n\r\n";
  ASSERT_EQ(send(s, request, sizeof request - 1, 0), static_cast<int>(sizeof request - 1));
  ASSERT_EQ(WaitReadable(s), 1);
  char byte = 0;
  // A reset makes the socket readable just as an orderly close does. Only recv tells them apart,
  // with an error here and 0 after a close.
  EXPECT_EQ(recv(s, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
  EXPECT_EQ(closesocket(s), 0);
}

TEST(WinsockStartup, AcceptsVersionOnePointOneAndLater) {
  struct TestCase {
    WORD requested;
    int result;
    WORD version;
  };
  // The version granted is the one requested, but at most 2.2, and the refused 1.0 still gets 2.2
  // reported in the data. MAKEWORD puts the major version in the low byte, so words cannot be
  // compared as numbers: 3.0 is 0x0003, which is less than 0x0101 for 1.1.
  const TestCase cases[] = {
      {MAKEWORD(1, 1), 0, MAKEWORD(1, 1)},
      {MAKEWORD(2, 2), 0, MAKEWORD(2, 2)},
      {MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},
      {MAKEWORD(1, 0), WSAVERNOTSUPPORTED, MAKEWORD(2, 2)},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.requested);
    WSADATA data{};
    EXPECT_EQ(WSAStartup(c.requested, &data), c.result);
    EXPECT_EQ(data.wVersion, c.version);
    EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
  }
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), nullptr), WSAEFAULT);
  EXPECT_EQ(WSACleanup(), 0);
}

// Does nothing when called; its address serves as a handler that the test below can recognise.
void NoteSignal(int) {}

// The process-wide disposition is restored after each case, so that the
// send test above keeps proving that send itself raises no signal.
TEST(WinsockStartup, MakesABrokenPipeAnErrorUnlessTheProcessHandlesIt) {
  struct sigaction saved{};
  ASSERT_EQ(sigaction(SIGPIPE, nullptr, &saved), 0);

  // The default is set explicitly because an earlier WSAStartup in the same process may already
  // have left SIGPIPE ignored, and the check below would then prove nothing.
  struct sigaction fallback{};
  fallback.sa_handler = SIG_DFL;
  ASSERT_EQ(sigaction(SIGPIPE, &fallback, nullptr), 0);
  WSADATA data{};
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  struct sigaction now{};
  ASSERT_EQ(sigaction(SIGPIPE, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_IGN);

  // With a handler of the process in place, WSAStartup must leave it alone: ignoring SIGPIPE may
  // replace only the default action.
  struct sigaction handled{};
  handled.sa_handler = NoteSignal;
  ASSERT_EQ(sigaction(SIGPIPE, &handled, nullptr), 0);
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  ASSERT_EQ(sigaction(SIGPIPE, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, &NoteSignal);

  sigaction(SIGPIPE, &saved, nullptr);
}

} // namespace
