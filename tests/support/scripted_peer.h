//===- tests/support/scripted_peer.h - Scripted server on loopback -*- C++ -*-===//
//
// A TCP server on 127.0.0.1 (or ::1) for tests of the CDDB client. For each
// connection it accepts, in order, it plays one script: it reads the
// request (up to the empty line that ends an HTTP header) and records its
// exact bytes, then sends chunks, pauses, and closes or resets the
// connection as the script says.
//
// Two ways to run:
// - With a VirtualTickClock, the peer acts only inside the clock's hook,
//   which runs in every sleep and at every virtual millisecond of a timed
//   wait (a select with a time-out): each time, the peer does all it can at
//   that virtual moment without blocking. Pauses are virtual milliseconds,
//   so "data 2000 ms after the last byte" lands on the exact millisecond,
//   and a reader waiting for data sees it at the moment it is sent.
// - Without a clock, a thread of its own plays the scripts in real time.
//
// Connections beyond the last script are accepted and held open untouched.
// The header includes no host socket headers, so it can sit next to
// platform/winsock/winsock.h.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brisko::platform {
class VirtualTickClock;
}

namespace brisko::test {

// What the peer does on one connection, step by step.
class PeerScript {
public:
  // Sends `bytes` (all of them, however long it takes the reader to drain).
  PeerScript& Send(std::string bytes);
  // Waits `milliseconds` after the previous step. With a virtual clock the
  // pause also always lasts until the clock's hook runs again, so Pause(0)
  // means "in a separate piece, once the reader waits for more".
  PeerScript& Pause(std::uint32_t milliseconds);
  // Orderly close (FIN). Steps after it are ignored.
  PeerScript& Close();
  // Abortive close (RST): the reader's next receive fails.
  PeerScript& Reset();
  // Play the steps at once, without waiting for (or reading) the request.
  PeerScript& SkipRequest();

  enum class StepKind { kSend, kPause, kClose, kReset };
  struct Step {
    StepKind kind;
    std::string bytes;
    std::uint32_t milliseconds = 0;
  };
  const std::vector<Step>& Steps() const { return m_steps; }
  bool ReadsRequest() const { return m_readsRequest; }

private:
  std::vector<Step> m_steps;
  bool m_readsRequest = true;
};

// The loopback address a peer listens on.
enum class Loopback { kIPv4, kIPv6 };

class ScriptedPeer {
public:
  // Starts listening at once; serves one connection per script, in order.
  // With `clock` the peer installs itself as the clock's on-sleep hook (and
  // removes it when destroyed); the clock must outlive the peer.
  explicit ScriptedPeer(std::vector<PeerScript> scripts,
                        platform::VirtualTickClock* clock = nullptr,
                        Loopback loopback = Loopback::kIPv4);
  explicit ScriptedPeer(PeerScript script, platform::VirtualTickClock* clock = nullptr,
                        Loopback loopback = Loopback::kIPv4);
  // Closes every connection and the listening socket.
  ~ScriptedPeer();

  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  // Whether the reader sees a Reset step as a reset. Wine (8.0) closes a
  // socket whose linger time is zero without sending one, so the reader
  // sees nothing at all; Linux and Windows itself send it.
  static bool ResetReachesTheReader();

  // The port it listens on, on 127.0.0.1 (or ::1).
  std::uint16_t Port() const;

  // The exact request bytes of each accepted connection so far, in order
  // (empty for a connection whose script skips the request).
  std::vector<std::string> Requests() const;

  // How many connections have been accepted.
  std::size_t AcceptedCount() const;

  // Does everything due at virtual time `nowMs` that needs no waiting. The
  // installed hook calls it; call it yourself from a hook of your own when
  // several peers share one clock.
  void Tick(std::uint64_t nowMs);

  // A loopback port on which nothing listens (just released by the system).
  static std::uint16_t UnusedPort();

private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
  platform::VirtualTickClock* m_clock = nullptr;
};

} // namespace brisko::test
