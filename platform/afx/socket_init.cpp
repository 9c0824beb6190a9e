//===- platform/afx/socket_init.cpp - Socket start-up --------------------===//
#include "platform/afx/afxsock.h"

#include <cstdlib>

#include "platform/winsock/winsock.h"

BOOL AfxSocketInit() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return FALSE;
  // The framework releases the sockets when the program ends.
  static const bool cleanupRegistered = std::atexit([] { WSACleanup(); }) == 0;
  (void)cleanupRegistered;
  return TRUE;
}
