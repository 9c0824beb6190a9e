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

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

[[noreturn]] void Throw(const char* what) {
  throw std::runtime_error(std::string{"ScriptedPeer: "} + what + ": " + std::strerror(errno));
}

int ListenOnLoopback(std::uint16_t& port, Loopback loopback = Loopback::kIPv4) {
  const bool ipv6 = loopback == Loopback::kIPv6;
  const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) Throw("socket");
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sockaddr_in6 address6{};
  address6.sin6_family = AF_INET6;
  address6.sin6_addr = in6addr_loopback;
  sockaddr* const name = ipv6 ? reinterpret_cast<sockaddr*>(&address6)
                              : reinterpret_cast<sockaddr*>(&address);
  socklen_t size = ipv6 ? sizeof address6 : sizeof address;
  if (::bind(fd, name, size) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
      ::getsockname(fd, name, &size) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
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
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  void Run() {
    while (!m_stop) {
      {
        std::lock_guard lock{m_mutex};
        Advance(RealNowMs());
      }
      pollfd watched[2] = {{m_listenFd, POLLIN, 0}, {-1, POLLIN | POLLOUT, 0}};
      {
        std::lock_guard lock{m_mutex};
        if (m_current) watched[1].fd = m_current->fd;
      }
      ::poll(watched, 2, 1);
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
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return false;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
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
      const ssize_t n = ::recv(session.fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        // Search only the new bytes and the three before them.
        const std::size_t from = request.size() > 3 ? request.size() - 3 : 0;
        request.append(buffer, static_cast<std::size_t>(n));
        if (request.find("\r\n\r\n", from) != std::string::npos) return true;
        continue;
      }
      if (n == 0) return true;
      return errno != EAGAIN && errno != EINTR;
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
          const ssize_t n = ::send(session.fd, step.bytes.data() + session.sent,
                                   step.bytes.size() - session.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
          if (n > 0) {
            session.sent += static_cast<std::size_t>(n);
          } else if (errno == EAGAIN || errno == EINTR) {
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
        while (::recv(session.fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
        }
        CloseFd(session.fd);
        return true;
      }
      case PeerScript::StepKind::kReset: {
        const linger abort{1, 0};
        ::setsockopt(session.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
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

std::uint16_t ScriptedPeer::UnusedPort() {
  std::uint16_t port = 0;
  const int fd = ListenOnLoopback(port);
  ::close(fd);
  return port;
}

} // namespace brisko::test
