//===- platform/afx/afxsock.h - Socket start-up -------------------*- C++ -*-===//
//
// Stand-in for MFC's AfxSocketInit, which starts Windows Sockets 1.1 for the
// program. POSIX sockets need no start-up, but one difference matters: a
// send on a connection the peer has closed raises SIGPIPE, which ends the
// program, where Windows Sockets returns an error code. AfxSocketInit
// therefore ignores SIGPIPE for the process, so that such a send fails with
// EPIPE and the client sees an error code.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "platform/system/windows_types.h"

// AfxSocketInit: FALSE when the sockets cannot be made ready.
BOOL AfxSocketInit();
