//===- cddb/client_socket.h - The TCP socket of one command ------*- C++ -*-===//
//
// A thin wrapper of one Windows Sockets handle: each operation is one call
// or a short sequence of them (Send a loop, a connect with its time limit).
// A command keeps it as a local object; the destructor closes the socket,
// so it is closed on every way out, exceptions included.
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

  // A new TCP socket (SOCK_STREAM, protocol 0) of `family`; the handle is
  // kept whatever it is.
  BOOL Create(int family = AF_INET);

  // Connects to `address`, waiting at most `timeoutMs` for the connection
  // to be made; one that is not made by then fails with WSAETIMEDOUT. A
  // refused connection fails as soon as the refusal arrives. The socket is
  // in blocking mode again afterwards, whatever the outcome.
  BOOL Connect(const sockaddr* address, int length, DWORD timeoutMs);

  // Connects to a host on `port`: dotted IPv4 text as the address it is,
  // any other name through the resolver, trying its addresses (IPv4 and
  // IPv6) in the resolver's order, each within `timeoutMs`, until one
  // connects. Each address gets a socket of its family; the socket of an
  // address that fails is closed, and the last failure's code stays. A
  // name that does not resolve leaves WSAEINVAL and makes no connection
  // attempt.
  BOOL ConnectToHost(const char* host, int port, DWORD timeoutMs);

  // Sends all `length` bytes, continuing after a short send, until all are
  // written or a call fails (its code is then left).
  BOOL Send(const char* bytes, int length);

  // One receive: the count, 0, or SOCKET_ERROR, as recv gives it.
  int Receive(char* buffer, int size);

  // Waits up to `waitMs` (0: a pure poll) until data waits or the peer has
  // closed, and sets `readable` accordingly; returns as soon as either
  // happens. Fails when select fails.
  BOOL IsReadable(BOOL& readable, DWORD waitMs = 0);

  // Closes the socket if one is open; harmless twice.
  void Close();

  SOCKET m_socket = INVALID_SOCKET;
  // The address family of the socket that Create made.
  int m_family = AF_INET;
  // Whether the last ConnectToHost failed because the name did not
  // resolve: the WSAEINVAL it leaves then is one a failed connect may
  // leave as well.
  BOOL m_nameNotFound = FALSE;
};
