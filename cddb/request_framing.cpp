//===- cddb/request_framing.cpp - HTTP/1.0 request of a command ----------===//
//
// This file implements the GET request that every command sends, directly
// to the server or through an HTTP proxy, with the proxy's header lines and
// their base64 credentials.
//
//===----------------------------------------------------------------------===//
#include "cddb/cddb_client.h"

namespace {

// The server as a proxy must be told it, in the absolute URL and the Host
// line: an IPv6 address in brackets (its colons would read as a port), and
// the port unless it is HTTP's own, which a proxy assumes.
std::string Authority(const CCddbServer& server) {
  const bool ipv6 = server.m_host.find(':') != std::string::npos;
  std::string text;
  if (ipv6) text += '[';
  text += server.m_host;
  if (ipv6) text += ']';
  if (server.m_port != 80) {
    text += ':';
    text += std::to_string(server.m_port);
  }
  return text;
}

} // namespace

std::string CCddbClient::ProxyHeaders(const CCddbServer& server) {
  // The Host line names the CDDB server, not the proxy.
  if (m_proxyUser.empty()) return "Host: " + Authority(server);
  const std::string credentials = m_proxyUser + ":" + m_proxyPassword;
  return "Proxy-Authorization: Basic " + Base64Encode(credentials.data(), credentials.size()) +
         "\r\nHost: " + Authority(server);
}

std::string CCddbClient::Base64Encode(const void* bytes, std::size_t length) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto* in = static_cast<const unsigned char*>(bytes);
  std::string out;
  out.reserve((length + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    const unsigned group = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    out += kAlphabet[(group >> 18) & 0x3F];
    out += kAlphabet[(group >> 12) & 0x3F];
    out += kAlphabet[(group >> 6) & 0x3F];
    out += kAlphabet[group & 0x3F];
  }
  if (length - i == 1) {
    const unsigned group = in[i] << 16;
    out += kAlphabet[(group >> 18) & 0x3F];
    out += kAlphabet[(group >> 12) & 0x3F];
    out += "==";
  } else if (length - i == 2) {
    const unsigned group = (in[i] << 16) | (in[i + 1] << 8);
    out += kAlphabet[(group >> 18) & 0x3F];
    out += kAlphabet[(group >> 12) & 0x3F];
    out += kAlphabet[(group >> 6) & 0x3F];
    out += '=';
  }
  return out;
}

std::string CCddbClient::BuildRequest(const CCddbServer& server, const std::string& command) {
  const std::string query = "?cmd=" + command + "&" + HelloParameters() + " HTTP/1.0\r\n";
  if (m_proxyHost.empty()) return "GET " + server.m_scriptPath + query + "\r\n";
  // Through a proxy: the absolute URL and the header lines; the connection
  // goes to the proxy.
  return "GET http://" + Authority(server) + server.m_scriptPath + query + ProxyHeaders(server) +
         "\r\n\r\n";
}
