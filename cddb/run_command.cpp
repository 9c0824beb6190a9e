//===- cddb/run_command.cpp - The exchange of one command -----------------===//
//
// This file implements the exchange that Status, Query and Read run: one
// connection (to the proxy when one is set, within the connect time-out),
// one GET request, one response collected by ReceiveResponse and handed to
// the command. The socket and the response buffer are local owners, so both
// are released on every way out, also when an exception abandons the
// command.
//
//===----------------------------------------------------------------------===//
#include "cddb/cddb_client.h"
#include "cddb/client_socket.h"
#include "cddb/response_buffer.h"
#include "platform/winsock/winsock.h"

namespace {

constexpr char kEndOfData[] = "\r\n.\r\n";
constexpr int kBufferIncrement = 4096;

} // namespace

BOOL CCddbClient::RunCommand(const CCddbServer& server, const std::string& command,
                             BOOL singleLine, const std::function<BOOL(char* response)>& respond) {
  CClientSocket socket;
  if (!socket.Create()) {
    m_lastError = 0;
    return FALSE;
  }
  // The same test picks the request form in BuildRequest: a proxied request
  // always goes to the proxy, a direct one to the server.
  const BOOL connected =
      m_proxyHost.empty()
          ? socket.ConnectToHost(server.m_host.c_str(), server.m_port, m_connectTimeout)
          : socket.ConnectToHost(m_proxyHost.c_str(), m_proxyPort, m_connectTimeout);
  if (!connected) {
    m_lastError = 0;
    return FALSE;
  }
  const std::string request = BuildRequest(server, command);
  if (!socket.Send(request.data(), static_cast<int>(request.size()))) {
    m_lastError = 0;
    return FALSE;
  }
  // Declared after the socket: the buffer is freed before the socket closes.
  CResponseBuffer holder;
  if (!ReceiveResponse(socket, nullptr, 0, kEndOfData, holder, kBufferIncrement, singleLine)) {
    // Whatever the reader's reason, the command reports an incomplete response.
    m_lastError = 0;
    WSASetLastError(WSAEPROTONOSUPPORT);
    return FALSE;
  }
  // A replacement reader may succeed without a buffer; give it an empty text.
  char empty[1] = {'\0'};
  return respond(holder.Data() != nullptr ? holder.Data() : empty);
}
