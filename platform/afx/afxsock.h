//===- platform/afx/afxsock.h - Socket start-up -------------------*- C++ -*-===//
//
// Stand-in for MFC's AfxSocketInit: starts Windows Sockets 1.1 (WSAStartup
// of the socket stand-in) and releases them when the program ends. The
// start-up also makes a send on a connection the peer has closed fail with
// an error code where POSIX would raise SIGPIPE and end the program.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "platform/system/windows_types.h"

// AfxSocketInit: FALSE when Windows Sockets cannot be started.
BOOL AfxSocketInit();
