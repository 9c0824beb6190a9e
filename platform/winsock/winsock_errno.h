//===- platform/winsock/winsock_errno.h - errno to Windows Sockets -*- C++ -*-===//
//
// The one table through which host errors cross into Windows Sockets codes.
// Kept apart from winsock.h so that a test can check it against <cerrno>.
//
//===----------------------------------------------------------------------===//
#pragma once

namespace brisko::platform {

// The Windows Sockets code for a host errno value; WSASYSCALLFAILURE for a
// value the table does not know (reported, never dropped).
int WsaErrorFromErrno(int error);

// The Windows Sockets code for a getaddrinfo result (EAI_...); `error` is
// the errno that came with EAI_SYSTEM.
int WsaErrorFromAddrInfo(int result, int error);

} // namespace brisko::platform
