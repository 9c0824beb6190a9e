//===- platform/afx/socket_init_posix.cpp - Socket start-up --------------===//
#include "platform/afx/afxsock.h"

#include <csignal>

// Ignores SIGPIPE process-wide, so a write to a closed connection fails with EPIPE instead of
// ending the program.
BOOL AfxSocketInit() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  return sigaction(SIGPIPE, &ignore, nullptr) == 0 ? TRUE : FALSE;
}
