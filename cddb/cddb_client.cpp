//===- cddb/cddb_client.cpp - Client object and hello parameter ----------===//
//
// This file implements the client's construction and the identification
// that every request carries: the hello parameter with the user and host
// names.
//
//===----------------------------------------------------------------------===//
#include "cddb/cddb_client.h"

#include "platform/system/user_name.h"
#include "platform/winsock/winsock.h"

namespace {

// A system name as one safe word of the hello parameter. The names come
// from the system as they are and may hold anything; unescaped, a space
// would end the request line, a "+" add a word to the hello, a "&" or "#"
// start a parameter or fragment, and a Shift_JIS trail byte put a raw backslash
// into the URL. White space becomes "_"; every other byte outside the URL's
// unreserved set (A-Z a-z 0-9 - . _ ~) becomes %XX.
std::string HelloWord(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string word;
  word.reserve(name.size());
  for (const char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                            c == '~';
    if (byte == ' ' || (byte >= 0x09 && byte <= 0x0D)) {
      word += '_';
    } else if (unreserved) {
      word += c;
    } else {
      word += '%';
      word += kHex[byte >> 4];
      word += kHex[byte & 0x0F];
    }
  }
  return word;
}

} // namespace

CCddbClient::CCddbClient() { ApplySettings(CddbClientSettings{}); }

void CCddbClient::ApplySettings(const CddbClientSettings& settings) {
  m_timeout = settings.timeout;
  m_connectTimeout = settings.connectTimeout;
  m_clientName = settings.clientName;
  m_clientVersion = settings.clientVersion;
  m_proxyHost = settings.proxyHost;
  m_proxyPort = settings.proxyPort;
  m_proxyUser = settings.proxyUser;
  m_proxyPassword = settings.proxyPassword;
}

CCddbClient::~CCddbClient() = default;

std::string CCddbClient::HelloParameters() {
  const std::string host = LocalHostName();
  const std::string user = LocalUserName();
  return "hello=" + HelloWord(user) + "+" + HelloWord(host) + "+" + m_clientName + "+" +
         m_clientVersion + "&proto=" + std::to_string(m_protocolLevel);
}

std::string CCddbClient::LocalUserName() {
  char name[260];
  DWORD size = sizeof name;
  // On failure the buffer is not filled; the name is then empty.
  if (!GetUserNameA(name, &size)) return std::string{};
  return std::string{name};
}

std::string CCddbClient::LocalHostName() {
  char name[260];
  if (gethostname(name, static_cast<int>(sizeof name)) != 0) return std::string{};
  return std::string{name};
}
