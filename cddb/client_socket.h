//===- cddb/client_socket.h - The TCP socket of one command ------*- C++ -*-===//
//
// A thin wrapper of one Windows Sockets handle: each operation is one call
// (Send a loop of them). A command keeps it as a local object; the
// destructor closes the socket, so it is closed on every way out,
// exceptions included.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "platform/system/windows_types.h"
#include "platform/winsock/winsock.h"

class CClientSocket {
public:
  CClientSocket() = default;
  ~CClientSocket() { Close(); }
  CClientSocket(const CClientSocket&) = delete;
  CClientSocket& operator=(const CClientSocket&) = delete;

  // A new TCP socket (AF_INET, SOCK_STREAM, protocol 0); the handle is kept
  // whatever it is.
  BOOL Create();

  // Connects to `address`; blocks as long as the system lets it.
  BOOL Connect(const sockaddr* address, int length);

  // Connects to a dotted IPv4 address or a host name on `port`. A name that
  // is neither leaves WSAEINVAL and makes no connection attempt.
  BOOL ConnectToHost(const char* host, int port);

  // Sends all `length` bytes, continuing after a short send, until all are
  // written or a call fails (its code is then left).
  BOOL Send(const char* bytes, int length);

  // One receive: the count, 0, or SOCKET_ERROR, as recv gives it.
  int Receive(char* buffer, int size);

  // Polls without waiting: `readable` is set when data waits or the peer
  // has closed. Fails when select fails.
  BOOL IsReadable(BOOL& readable);

  // Closes the socket if one is open; harmless twice.
  void Close();

  SOCKET m_socket = INVALID_SOCKET;
};
