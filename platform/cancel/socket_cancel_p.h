//===- platform/cancel/socket_cancel_p.h - Sockets of a cancellable thread -*- C++ -*-===//
//
// What winsock.cpp asks of the cancellation (blocking_cancel.h): opening
// and closing a socket under the lock of the calling thread's cancellation,
// so that Cancel never shuts down a descriptor that has been closed and
// perhaps reused, and the check that fails a call of a cancelled thread.
//
//===----------------------------------------------------------------------===//
#pragma once

#ifdef _WIN32
#include "platform/winsock/winsock.h"
#endif

namespace brisko::platform::cancel {

#ifdef _WIN32
// Whether the calling thread is tied to a cancellation at all (its waits
// then look at it now and then).
bool Cancellable();
#else
// A new TCP socket (IPv6 or IPv4), recorded for the calling thread's cancellation (if it
// has one); -1 with the code left, WSAEINTR when the thread is cancelled.
int OpenSocket(bool ipv6);

// Closes a socket and forgets it in the same step; 0 or -1.
int CloseSocket(int fd);
#endif

// Whether the calling thread's socket calls are cancelled; WSAEINTR is
// then left as its last error.
bool Cancelled();

} // namespace brisko::platform::cancel
