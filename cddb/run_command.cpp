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
#include <cctype>
#include <cstring>

#include "cddb/cddb_client.h"
#include "cddb/client_socket.h"
#include "cddb/entry_encoding.h"
#include "cddb/response_buffer.h"
#include "platform/system/code_page.h"
#include "platform/winsock/winsock.h"

namespace {

constexpr char kEndOfData[] = "\r\n.\r\n";
constexpr int kBufferIncrement = 4096;

// `text` with each of its lines decoded on its own, the line ends kept.
std::string DecodeEachLine(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    decoded += DecodeOutsideText(text.substr(0, length)).utf8;
    text.remove_prefix(length);
  }
  return decoded;
}

} // namespace

BOOL CCddbClient::RunCommand(const CCddbServer& server, const std::string& command,
                             BOOL singleLine, const std::function<BOOL(char* response)>& respond) {
  m_lastExchangeEnd = CddbExchangeEnd::None;
  m_lastSocketError = 0;
  m_lastHttpStatusLine.clear();
  m_lastStatusLine.clear();
  // Notes how the exchange ended, beside the conventions, from the code the
  // failing call left.
  const auto ended = [this](CddbExchangeEnd end) {
    m_lastExchangeEnd = end;
    m_lastSocketError = WSAGetLastError();
    m_lastError = 0;
    return FALSE;
  };

  CClientSocket socket;
  if (!socket.Create()) return ended(CddbExchangeEnd::SocketFailed);
  // The same test picks the request form in BuildRequest: a proxied request
  // always goes to the proxy, a direct one to the server.
  const BOOL connected =
      m_proxyHost.empty()
          ? socket.ConnectToHost(server.m_host.c_str(), server.m_port, m_connectTimeout)
          : socket.ConnectToHost(m_proxyHost.c_str(), m_proxyPort, m_connectTimeout);
  if (!connected) {
    return ended(socket.m_nameNotFound ? CddbExchangeEnd::HostNotFound
                                       : CddbExchangeEnd::ConnectFailed);
  }
  const std::string request = BuildRequest(server, command);
  if (!socket.Send(request.data(), static_cast<int>(request.size())))
    return ended(CddbExchangeEnd::SendFailed);
  // Declared after the socket: the buffer is freed before the socket closes.
  CResponseBuffer holder;
  // The reader names its own ending where it knows one (a time-out, an
  // early close, a response too long); any other failure is a receive's.
  m_lastExchangeEnd = CddbExchangeEnd::ReceiveFailed;
  if (!ReceiveResponse(socket, nullptr, 0, kEndOfData, holder, kBufferIncrement, singleLine)) {
    ended(m_lastExchangeEnd);
    // Whatever the reader's reason, the command reports an incomplete response.
    WSASetLastError(WSAEPROTONOSUPPORT);
    return FALSE;
  }
  // A replacement reader may succeed without a buffer; give it an empty text.
  char empty[1] = {'\0'};
  const char* received = holder.Data() != nullptr ? holder.Data() : empty;
  m_lastExchangeEnd = CddbExchangeEnd::Answered;
  KeepStatusLines(received, TRUE);
  // The response is decoded here, once: the commands, their parsers and
  // everything after them see UTF-8. A list of matches is decoded line by
  // line: each line is the title of another entry, submitted from another
  // system, and one Latin-1 line must not turn a UTF-8 one into garbage.
  m_lastEncoding = DetectEntryEncoding(received, brisko::platform::IsJapaneseLocale());
  std::string decoded = singleLine ? DecodeEachLine(received) : DecodeEntryText(received, m_lastEncoding);
  return respond(decoded.data());
}

void CCddbClient::KeepStatusLines(const char* response, BOOL whole) {
  // A line as sent: up to its CR LF or bare LF, or the end of a whole
  // response; in a response cut short, only a line that has ended counts.
  // Each line is decoded on its own: it may be all that came of the response.
  const auto firstLine = [whole](const char* text, std::string& line) {
    const std::size_t length = std::strcspn(text, "\r\n");
    if (whole || text[length] != '\0') line = DecodeOutsideText(std::string_view(text, length)).utf8;
  };
  if (std::strncmp(response, "HTTP/", 5) == 0) firstLine(response, m_lastHttpStatusLine);
  // BodyStart only reads; the cast spares a copy of the whole response.
  const char* body = BodyStart(const_cast<char*>(response));
  if (body != nullptr && std::isdigit(static_cast<unsigned char>(body[0])) &&
      std::isdigit(static_cast<unsigned char>(body[1])) &&
      std::isdigit(static_cast<unsigned char>(body[2])))
    firstLine(body, m_lastStatusLine);
}
