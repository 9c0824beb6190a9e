//===- tests/support/scripted_peer.cpp - Scripted server on loopback ------===//
//
// Everything the peer does is non-blocking and driven from Advance, which
// either the virtual clock's hook (on the reader's thread, inside its sleep
// or wait) or the peer's own thread calls. Loopback TCP delivers a sent
// segment into the reader's receive queue before send returns, and
// TCP_NODELAY keeps small chunks from waiting for an acknowledgement, so
// data sent inside a hook is readable as soon as the hook returns.
//
//===----------------------------------------------------------------------===//
#include "tests/support/scripted_peer.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/system/virtual_tick_clock.h"

namespace brisko::test {

PeerScript& PeerScript::Send(std::string bytes) {
  m_steps.push_back(Step{StepKind::kSend, std::move(bytes), 0});
  return *this;
}

PeerScript& PeerScript::Pause(std::uint32_t milliseconds) {
  m_steps.push_back(Step{StepKind::kPause, {}, milliseconds});
  return *this;
}

PeerScript& PeerScript::Close() {
  m_steps.push_back(Step{StepKind::kClose, {}, 0});
  return *this;
}

PeerScript& PeerScript::Reset() {
  m_steps.push_back(Step{StepKind::kReset, {}, 0});
  return *this;
}

PeerScript& PeerScript::SkipRequest() {
  m_readsRequest = false;
  return *this;
}

namespace {

// The few calls that differ between the hosts' sockets. A socket is kept
// as an int on both: Windows' socket handles fit in 32 bits.
#ifdef _WIN32
using SocketLength = int;
using ByteCount = int;
constexpr int kDontWait = 0; // every socket of the peer is non-blocking
constexpr int kNoSignal = 0;
int SocketError() { return ::WSAGetLastError(); }
void SetSocketError(int error) { ::WSASetLastError(error); }
bool WouldBlock(int error) { return error == WSAEWOULDBLOCK || error == WSAEINTR; }
std::string SocketErrorText(int error) { return "Windows Sockets error " + std::to_string(error); }
int CloseSocket(int fd) { return ::closesocket(static_cast<SOCKET>(fd)); }
int MadeNonBlocking(SOCKET s) {
  if (s == INVALID_SOCKET) return -1;
  u_long on = 1;
  ::ioctlsocket(s, FIONBIO, &on);
  return static_cast<int>(s);
}
int OpenStreamSocket(int family) { return MadeNonBlocking(::socket(family, SOCK_STREAM, 0)); }
int AcceptConnection(int listenFd) {
  return MadeNonBlocking(::accept(static_cast<SOCKET>(listenFd), nullptr, nullptr));
}
int PollSockets(pollfd* watched, ULONG count, int timeoutMs) { return ::WSAPoll(watched, count, timeoutMs); }
#else
using SocketLength = socklen_t;
using ByteCount = std::size_t;
constexpr int kDontWait = MSG_DONTWAIT;
constexpr int kNoSignal = MSG_NOSIGNAL;
int SocketError() { return errno; }
void SetSocketError(int error) { errno = error; }
bool WouldBlock(int error) { return error == EAGAIN || error == EINTR; }
std::string SocketErrorText(int error) { return std::strerror(error); }
int CloseSocket(int fd) { return ::close(fd); }
int OpenStreamSocket(int family) { return ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }
int AcceptConnection(int listenFd) { return ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); }
int PollSockets(pollfd* watched, nfds_t count, int timeoutMs) { return ::poll(watched, count, timeoutMs); }
#endif

[[noreturn]] void Throw(const char* what) {
  throw std::runtime_error(std::string{"ScriptedPeer: "} + what + ": " + SocketErrorText(SocketError()));
}

int ListenOnLoopback(std::uint16_t& port, Loopback loopback = Loopback::kIPv4) {
  const bool ipv6 = loopback == Loopback::kIPv6;
  const int fd = OpenStreamSocket(ipv6 ? AF_INET6 : AF_INET);
  if (fd < 0) Throw("socket");
#ifndef _WIN32
  // On Windows SO_REUSEADDR would let another socket take the port from us.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
#endif
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sockaddr_in6 address6{};
  address6.sin6_family = AF_INET6;
  address6.sin6_addr = in6addr_loopback;
  sockaddr* const name = ipv6 ? reinterpret_cast<sockaddr*>(&address6)
                              : reinterpret_cast<sockaddr*>(&address);
  SocketLength size = ipv6 ? sizeof address6 : sizeof address;
  if (::bind(fd, name, size) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
      ::getsockname(fd, name, &size) != 0) {
    const int error = SocketError();
    CloseSocket(fd);
    SetSocketError(error);
    Throw("listen");
  }
  port = ntohs(ipv6 ? address6.sin6_port : address.sin_port);
  return fd;
}

std::uint64_t RealNowMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

} // namespace

class ScriptedPeer::Impl {
public:
  Impl(std::vector<PeerScript> scripts, platform::VirtualTickClock* clock, Loopback loopback)
      : m_scripts{std::move(scripts)}, m_clock{clock} {
    m_listenFd = ListenOnLoopback(m_port, loopback);
    if (m_clock == nullptr) {
      // The destructor does not run when the constructor throws.
      try {
        m_thread = std::thread{[this] { Run(); }};
      } catch (...) {
        CloseFd(m_listenFd);
        throw;
      }
    }
  }

  ~Impl() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_current) CloseFd(m_current->fd);
    for (int fd : m_held) CloseFd(fd);
    CloseFd(m_listenFd);
  }

  std::uint16_t Port() const { return m_port; }

  std::vector<std::string> Requests() const {
    std::lock_guard lock{m_mutex};
    return m_requests;
  }

  std::size_t AcceptedCount() const {
    std::lock_guard lock{m_mutex};
    return m_requests.size();
  }

  void Tick(std::uint64_t nowMs) {
    std::lock_guard lock{m_mutex};
    ++m_tick;
    Advance(nowMs);
  }

private:
  struct Session {
    int fd = -1;
    std::size_t script = 0;
    std::size_t request = 0; // index into m_requests
    bool requestDone = false;
    std::size_t step = 0;
    std::uint64_t stepStart = 0;
    std::uint64_t stepTick = 0;
    std::size_t sent = 0;
  };

  static void CloseFd(int& fd) {
    if (fd >= 0) CloseSocket(fd);
    fd = -1;
  }

  void Run() {
    while (!m_stop) {
      {
        std::lock_guard lock{m_mutex};
        Advance(RealNowMs());
      }
      pollfd watched[2] = {};
      watched[0].fd = m_listenFd;
      watched[0].events = POLLIN;
      watched[1].fd = -1;
      watched[1].events = POLLIN | POLLOUT;
      int count = 1;
      {
        std::lock_guard lock{m_mutex};
        if (m_current) {
          watched[1].fd = m_current->fd;
          count = 2;
        }
      }
      PollSockets(watched, count, 1);
    }
  }

  // Does all that can be done at `now` without blocking.
  void Advance(std::uint64_t now) {
    for (;;) {
      if (!m_current && !AcceptNext(now)) return;
      if (!Progress(*m_current, now)) return;
      m_current.reset();
    }
  }

  bool AcceptNext(std::uint64_t now) {
    const int fd = AcceptConnection(m_listenFd);
    if (fd < 0) return false;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    m_requests.emplace_back();
    if (m_nextScript >= m_scripts.size()) {
      m_held.push_back(fd);
      return AcceptNext(now);
    }
    Session session;
    session.fd = fd;
    session.script = m_nextScript++;
    session.request = m_requests.size() - 1;
    session.requestDone = !m_scripts[session.script].ReadsRequest();
    session.stepStart = now;
    session.stepTick = m_tick;
    m_current = session;
    return true;
  }

  // Reads what has arrived of the request; true once its empty line (or
  // the client's close) has been seen.
  bool ReadRequest(Session& session) {
    std::string& request = m_requests[session.request];
    char buffer[65536];
    for (;;) {
      const auto n = ::recv(session.fd, buffer, sizeof buffer, kDontWait);
      if (n > 0) {
        // Search only the new bytes and the three before them.
        const std::size_t from = request.size() > 3 ? request.size() - 3 : 0;
        request.append(buffer, static_cast<std::size_t>(n));
        if (request.find("\r\n\r\n", from) != std::string::npos) return true;
        continue;
      }
      if (n == 0) return true;
      return !WouldBlock(SocketError());
    }
  }

  void NextStep(Session& session, std::uint64_t now) {
    ++session.step;
    session.sent = 0;
    session.stepStart = now;
    session.stepTick = m_tick;
  }

  // Plays the script as far as it goes now; true when the session is over.
  bool Progress(Session& session, std::uint64_t now) {
    if (!session.requestDone) {
      if (!ReadRequest(session)) return false;
      session.requestDone = true;
      session.stepStart = now;
      session.stepTick = m_tick;
    }
    const std::vector<PeerScript::Step>& steps = m_scripts[session.script].Steps();
    while (session.step < steps.size()) {
      const PeerScript::Step& step = steps[session.step];
      switch (step.kind) {
      case PeerScript::StepKind::kSend:
        while (session.sent < step.bytes.size()) {
          const auto n = ::send(session.fd, step.bytes.data() + session.sent,
                                static_cast<ByteCount>(step.bytes.size() - session.sent), kNoSignal | kDontWait);
          if (n > 0) {
            session.sent += static_cast<std::size_t>(n);
          } else if (WouldBlock(SocketError())) {
            return false; // the reader has not drained enough yet
          } else {
            session.sent = step.bytes.size(); // the reader is gone; nothing more to deliver
          }
        }
        NextStep(session, now);
        break;
      case PeerScript::StepKind::kPause:
        if (now < session.stepStart + step.milliseconds) return false;
        if (m_clock != nullptr && m_tick == session.stepTick) return false;
        NextStep(session, now);
        break;
      case PeerScript::StepKind::kClose: {
        // Drain what the reader sent, so the close is a FIN and not a reset.
        char sink[4096];
        while (::recv(session.fd, sink, sizeof sink, kDontWait) > 0) {
        }
        CloseFd(session.fd);
        return true;
      }
      case PeerScript::StepKind::kReset: {
        const linger abort{1, 0};
        ::setsockopt(session.fd, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
        CloseFd(session.fd);
        return true;
      }
      }
    }
    // The script ends without a close: hold the connection open, untouched.
    m_held.push_back(session.fd);
    session.fd = -1;
    return true;
  }

  mutable std::mutex m_mutex;
  std::vector<PeerScript> m_scripts;
  platform::VirtualTickClock* m_clock;
  int m_listenFd = -1;
  std::uint16_t m_port = 0;
  std::size_t m_nextScript = 0;
  std::optional<Session> m_current;
  std::vector<int> m_held;
  std::vector<std::string> m_requests;
  std::uint64_t m_tick = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

ScriptedPeer::ScriptedPeer(std::vector<PeerScript> scripts, platform::VirtualTickClock* clock,
                           Loopback loopback)
    : m_impl{std::make_unique<Impl>(std::move(scripts), clock, loopback)}, m_clock{clock} {
  if (clock != nullptr) clock->SetOnSleep([this](std::uint64_t now) { Tick(now); });
}

ScriptedPeer::ScriptedPeer(PeerScript script, platform::VirtualTickClock* clock,
                           Loopback loopback)
    : ScriptedPeer{std::vector<PeerScript>{std::move(script)}, clock, loopback} {}

ScriptedPeer::~ScriptedPeer() {
  // The clock outlives the peer; make sure its hook no longer reaches us.
  if (m_clock != nullptr) m_clock->SetOnSleep(nullptr);
}

std::uint16_t ScriptedPeer::Port() const { return m_impl->Port(); }

std::vector<std::string> ScriptedPeer::Requests() const { return m_impl->Requests(); }

std::size_t ScriptedPeer::AcceptedCount() const { return m_impl->AcceptedCount(); }

void ScriptedPeer::Tick(std::uint64_t nowMs) { m_impl->Tick(nowMs); }

bool ScriptedPeer::ResetReachesTheReader() {
#ifdef _WIN32
  // Wine's ntdll names its version; Windows' has no such export.
  const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  return ntdll == nullptr || ::GetProcAddress(ntdll, "wine_get_version") == nullptr;
#else
  return true;
#endif
}

std::uint16_t ScriptedPeer::UnusedPort() {
  std::uint16_t port = 0;
  const int fd = ListenOnLoopback(port);
  CloseSocket(fd);
  return port;
}

} // namespace brisko::test
