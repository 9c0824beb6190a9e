//===- platform/cancel/blocking_cancel.h - Cancelling blocking calls -*- C++ -*-===//
//
// Windows Sockets 1.1 lets a program cancel the blocking call a thread is
// in (WSACancelBlockingCall): the call returns at once and fails with
// WSAEINTR. This is that facility for a thread that is waited on by
// another: the owner makes a BlockingCallCancel, the thread whose calls it
// covers ties itself to it with a BlockingCallScope, and Cancel from any
// thread ends that thread's socket work:
// - every socket the thread has open through the stand-in is shut down
//   (both directions), which wakes a pending connect, select or recv;
// - that call, and every later socket, connect, send, recv, select and
//   gethostbyname and getaddrinfo of the thread, fails with WSAEINTR;
//   closesocket still closes.
//
// Where it differs from the original: the original cancels the one call
// in progress and lets later calls run; here the cancellation stays, since
// its purpose is to end a thread's work for good (a window closing in the
// middle of a lookup). A name lookup already inside the system resolver is
// not woken; it ends by the resolver's own time-out.
//
// On Windows the socket calls are the system's own and only the waits of
// winsock::select see the cancellation: a thread in select notices it
// within a few milliseconds and fails with WSAEINTR, as does every later
// select of the thread. The client waits in select before every connect
// and receive, so a lookup still ends there; a send in progress ends when
// the system lets it, and a name lookup (getaddrinfo) cannot be cancelled
// at all.
//
// Besides the sockets, the HTTPS transports and the MusicBrainz rate
// limiter look at the token (CurrentThreadCancelled), which is why it has a
// place of its own.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <memory>

namespace brisko::platform {

class BlockingCallCancel {
public:
  BlockingCallCancel();
  ~BlockingCallCancel();
  BlockingCallCancel(const BlockingCallCancel&) = delete;
  BlockingCallCancel& operator=(const BlockingCallCancel&) = delete;

  // From any thread: shuts down the covered thread's sockets and makes its
  // socket calls fail with WSAEINTR from now on. Harmless twice.
  void Cancel();
  bool IsCancelled() const;

  struct State;

private:
  std::shared_ptr<State> m_state;
  friend class BlockingCallScope;
};

// Ties the calling thread's socket calls to `cancel` until the scope ends.
// Made and destroyed on that thread; one scope per thread at a time.
class BlockingCallScope {
public:
  explicit BlockingCallScope(BlockingCallCancel& cancel);
  ~BlockingCallScope();
  BlockingCallScope(const BlockingCallScope&) = delete;
  BlockingCallScope& operator=(const BlockingCallScope&) = delete;

private:
  std::shared_ptr<BlockingCallCancel::State> m_previous;
};

// Whether the calling thread is tied to a BlockingCallCancel that has been
// cancelled: for blocking work that does not go through the socket
// stand-in (an HTTPS transfer, a wait) and so must look for itself, at a
// short interval. False for a thread tied to none. Sets no error code.
bool CurrentThreadCancelled();

} // namespace brisko::platform
