//===- platform/cancel/blocking_cancel_posix.cpp - Cancelling blocking calls ---===//
//
// This file implements the cancellation of a thread's socket calls: each
// cancellation keeps, under one mutex, its flag and the descriptors its
// thread has open. Opening, closing and Cancel all take that mutex, so a
// descriptor is shut down only while it is still the thread's socket.
//
//===----------------------------------------------------------------------===//
#include "platform/cancel/blocking_cancel.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/winsock/winsock.h"
#include "platform/cancel/socket_cancel_p.h"
#include "platform/winsock/winsock_posix_p.h"

namespace posix = brisko::platform::posix;

struct brisko::platform::BlockingCallCancel::State {
  std::mutex mutex;
  bool cancelled = false;
  std::vector<int> sockets;
};

namespace {

// The cancellation the calling thread is tied to, if any.
thread_local std::shared_ptr<brisko::platform::BlockingCallCancel::State> t_state;

} // namespace

namespace brisko::platform {

BlockingCallCancel::BlockingCallCancel() : m_state(std::make_shared<State>()) {}

BlockingCallCancel::~BlockingCallCancel() = default;

void BlockingCallCancel::Cancel() {
  std::lock_guard lock{m_state->mutex};
  m_state->cancelled = true;
  for (const int fd : m_state->sockets) posix::ShutDownSocket(fd);
}

bool BlockingCallCancel::IsCancelled() const {
  std::lock_guard lock{m_state->mutex};
  return m_state->cancelled;
}

BlockingCallScope::BlockingCallScope(BlockingCallCancel& cancel) : m_previous(std::move(t_state)) {
  t_state = cancel.m_state;
}

BlockingCallScope::~BlockingCallScope() { t_state = std::move(m_previous); }

bool CurrentThreadCancelled() {
  brisko::platform::BlockingCallCancel::State* state = t_state.get();
  if (state == nullptr) return false;
  std::lock_guard lock{state->mutex};
  return state->cancelled;
}

} // namespace brisko::platform

namespace brisko::platform::cancel {

int OpenSocket(bool ipv6) {
  brisko::platform::BlockingCallCancel::State* state = t_state.get();
  if (state == nullptr) return posix::OpenTcpSocket(ipv6);
  std::lock_guard lock{state->mutex};
  if (state->cancelled) {
    WSASetLastError(WSAEINTR);
    return -1;
  }
  const int fd = posix::OpenTcpSocket(ipv6);
  if (fd >= 0) {
    try {
      state->sockets.push_back(fd);
    } catch (...) {
      posix::CloseSocket(fd);
      throw;
    }
  }
  return fd;
}

int CloseSocket(int fd) {
  brisko::platform::BlockingCallCancel::State* state = t_state.get();
  if (state == nullptr) return posix::CloseSocket(fd);
  std::lock_guard lock{state->mutex};
  std::erase(state->sockets, fd);
  return posix::CloseSocket(fd);
}

bool Cancelled() {
  brisko::platform::BlockingCallCancel::State* state = t_state.get();
  if (state == nullptr) return false;
  std::lock_guard lock{state->mutex};
  if (!state->cancelled) return false;
  WSASetLastError(WSAEINTR);
  return true;
}

} // namespace brisko::platform::cancel
