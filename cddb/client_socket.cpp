//===- cddb/client_socket.cpp - The TCP socket of one command -------------===//
#include "cddb/client_socket.h"

#include <cstring>

BOOL CClientSocket::Create() {
  m_socket = socket(AF_INET, SOCK_STREAM, 0);
  return m_socket != INVALID_SOCKET;
}

BOOL CClientSocket::Connect(const sockaddr* address, int length) {
  return connect(m_socket, address, length) != SOCKET_ERROR;
}

BOOL CClientSocket::ConnectToHost(const char* host, int port) {
  sockaddr_in address;
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<WORD>(port));
  address.sin_addr.s_addr = inet_addr(host);
  if (address.sin_addr.s_addr == INADDR_NONE) {
    const hostent* entry = gethostbyname(host);
    if (entry == nullptr || entry->h_addr_list == nullptr || entry->h_addr_list[0] == nullptr) {
      WSASetLastError(WSAEINVAL);
      return FALSE;
    }
    std::memcpy(&address.sin_addr, entry->h_addr_list[0], sizeof address.sin_addr);
  }
  return Connect(reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

BOOL CClientSocket::Send(const char* bytes, int length) {
  // A blocking send may still take fewer bytes than offered (a signal, a
  // full buffer); a request cut short must not count as sent.
  int sent = 0;
  while (sent < length) {
    const int n = send(m_socket, bytes + sent, length - sent, 0);
    if (n == SOCKET_ERROR || n <= 0) return FALSE;
    sent += n;
  }
  return TRUE;
}

int CClientSocket::Receive(char* buffer, int size) { return recv(m_socket, buffer, size, 0); }

BOOL CClientSocket::IsReadable(BOOL& readable) {
  winsock::fd_set readSet;
  readSet.fd_count = 1;
  readSet.fd_array[0] = m_socket;
  const winsock::timeval noWait{0, 0};
  const int result = select(0, &readSet, nullptr, nullptr, &noWait);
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
