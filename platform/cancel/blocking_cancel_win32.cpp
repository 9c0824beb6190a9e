//===- platform/cancel/blocking_cancel_win32.cpp - Cancelling blocking calls ===//
//
// On Windows the sockets are the system's, so a cancellation is only its
// flag: the waits of winsock::select (winsock_win32.cpp) look at it.
//
//===----------------------------------------------------------------------===//
#include "platform/cancel/blocking_cancel.h"

#include <atomic>

#include "platform/cancel/socket_cancel_p.h"

struct brisko::platform::BlockingCallCancel::State {
  std::atomic<bool> cancelled{false};
};

namespace {

// The cancellation the calling thread is tied to, if any.
thread_local std::shared_ptr<brisko::platform::BlockingCallCancel::State> t_state;

} // namespace

namespace brisko::platform {

BlockingCallCancel::BlockingCallCancel() : m_state(std::make_shared<State>()) {}

BlockingCallCancel::~BlockingCallCancel() = default;

void BlockingCallCancel::Cancel() { m_state->cancelled.store(true); }

bool BlockingCallCancel::IsCancelled() const { return m_state->cancelled.load(); }

BlockingCallScope::BlockingCallScope(BlockingCallCancel& cancel) : m_previous(std::move(t_state)) {
  t_state = cancel.m_state;
}

BlockingCallScope::~BlockingCallScope() { t_state = std::move(m_previous); }

bool CurrentThreadCancelled() {
  const brisko::platform::BlockingCallCancel::State* state = t_state.get();
  return state != nullptr && state->cancelled.load();
}

} // namespace brisko::platform

namespace brisko::platform::cancel {

bool Cancellable() { return t_state != nullptr; }

bool Cancelled() {
  if (!brisko::platform::CurrentThreadCancelled()) return false;
  WSASetLastError(WSAEINTR);
  return true;
}

} // namespace brisko::platform::cancel
