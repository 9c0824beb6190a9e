//===- cddb/client_socket.cpp - The TCP socket of one command -------------===//
#include "cddb/client_socket.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// A time in milliseconds as select's time-out.
winsock::timeval TimeOut(DWORD milliseconds) {
  return winsock::timeval{static_cast<LONG>(milliseconds / 1000),
                          static_cast<LONG>(milliseconds % 1000 * 1000)};
}

} // namespace

BOOL CClientSocket::Create(int family) {
  m_family = family;
  m_socket = socket(family, SOCK_STREAM, 0);
  return m_socket != INVALID_SOCKET;
}

BOOL CClientSocket::Connect(const sockaddr* address, int length, DWORD timeoutMs) {
  // Non-blocking only for the connect, so that its wait has a limit.
  DWORD nonBlocking = 1;
  if (ioctlsocket(m_socket, FIONBIO, &nonBlocking) == SOCKET_ERROR) return FALSE;
  BOOL connected = connect(m_socket, address, length) != SOCKET_ERROR;
  if (!connected && WSAGetLastError() == WSAEWOULDBLOCK) {
    // Writable once connected; "except" once refused or failed.
    winsock::fd_set made{1, {m_socket}};
    winsock::fd_set failed{1, {m_socket}};
    const winsock::timeval limit = TimeOut(timeoutMs);
    const int ready = select(0, nullptr, &made, &failed, &limit);
    int error = 0;
    int size = sizeof error;
    if (ready == 0) {
      WSASetLastError(WSAETIMEDOUT);
    } else if (ready > 0 &&
               getsockopt(m_socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                          &size) != SOCKET_ERROR) {
      if (error == 0) connected = TRUE;
      else WSASetLastError(error);
    }
  }
  const int code = WSAGetLastError();
  DWORD blocking = 0;
  if (ioctlsocket(m_socket, FIONBIO, &blocking) == SOCKET_ERROR) return FALSE;
  if (!connected) WSASetLastError(code);
  return connected;
}

BOOL CClientSocket::ConnectToHost(const char* host, int port, DWORD timeoutMs) {
  // A connection made leaves the last error as it found it, whatever the
  // attempts before it left there (a non-blocking connect's "would block",
  // a refused address).
  const int before = WSAGetLastError();
  m_nameNotFound = FALSE;
  const auto connected = [before] {
    WSASetLastError(before);
    return TRUE;
  };
  // Each address is tried on a socket of its own family; a socket whose
  // connect failed is not used again.
  const auto tryAddress = [&](int family, const sockaddr* address, int length) {
    if (m_socket == INVALID_SOCKET || m_family != family) {
      Close();
      if (!Create(family)) return FALSE;
    }
    if (Connect(address, length, timeoutMs)) return TRUE;
    const int code = WSAGetLastError();
    Close();
    WSASetLastError(code);
    return FALSE;
  };

  sockaddr_in dotted;
  std::memset(&dotted, 0, sizeof dotted);
  dotted.sin_family = AF_INET;
  dotted.sin_port = htons(static_cast<WORD>(port));
  dotted.sin_addr.s_addr = inet_addr(host);
  if (dotted.sin_addr.s_addr != INADDR_NONE) {
    const auto* address = reinterpret_cast<const sockaddr*>(&dotted);
    return tryAddress(AF_INET, address, sizeof dotted) ? connected() : FALSE;
  }

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(static_cast<WORD>(port));
  // An empty name is no host: Windows' resolver would answer it with the
  // machine's own addresses.
  const int resolved = host == nullptr || *host == '\0'
                           ? WSAHOST_NOT_FOUND
                           : getaddrinfo(host, service.c_str(), &hints, &found);
  if (resolved != 0) {
    // A cancelled lookup is no unknown name.
    m_nameNotFound = resolved != WSAEINTR;
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  const std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses{found, freeaddrinfo};
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    if (tryAddress(address->ai_family, address->ai_addr, static_cast<int>(address->ai_addrlen)))
      return connected();
  }
  return FALSE;
}

BOOL CClientSocket::Send(const char* bytes, int length) {
  // A blocking send may still take fewer bytes than offered (a signal, a
  // full buffer); a request cut short must not count as sent.
  int sent = 0;
  while (sent < length) {
    const int n = send(m_socket, bytes + sent, length - sent, 0);
    // SOCKET_ERROR leaves the call's code; a blocking send never takes 0 bytes.
    if (n <= 0) return FALSE;
    sent += n;
  }
  return TRUE;
}

int CClientSocket::Receive(char* buffer, int size) { return recv(m_socket, buffer, size, 0); }

BOOL CClientSocket::IsReadable(BOOL& readable, DWORD waitMs) {
  winsock::fd_set readSet;
  readSet.fd_count = 1;
  readSet.fd_array[0] = m_socket;
  const winsock::timeval wait = TimeOut(waitMs);
  const int result = select(0, &readSet, nullptr, nullptr, &wait);
  if (result == SOCKET_ERROR) return FALSE;
  readable = result > 0 && readSet.fd_count == 1;
  return TRUE;
}

void CClientSocket::Close() {
  if (m_socket != INVALID_SOCKET) {
    closesocket(m_socket);
    m_socket = INVALID_SOCKET;
  }
}
