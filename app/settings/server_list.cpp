//===- app/settings/server_list.cpp - A list of CDDB servers as text --------------===//
#include "app/settings/server_list.h"

#include "app/settings/address_syntax.h"

namespace {

constexpr std::string_view kBlanks = " \t";

// The ":" and "/" are left out because they end the host and begin the port or the path.
bool IsHostChar(char c) { return IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_'; }

// A path goes into the request line as it stands: nothing that would end
// the path or the line.
bool IsPathChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte > 0x20 && byte < 0x7F && c != '?' && c != '#';
}

// Eats `rest` from the front: host, then port, then path. A part the entry lacks keeps the value
// `server` came with. On FALSE `server` may be half filled, so the caller must drop it.
bool ParseEntry(std::string_view entry, CCddbServer& server) {
  std::string_view rest = entry;
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view address = rest.substr(1, close - 1);
    if (!IsIpv6Address(address)) return false;
    server.m_host = address;
    rest.remove_prefix(close + 1);
  } else {
    std::size_t end = 0;
    while (end < rest.size() && IsHostChar(rest[end])) ++end;
    if (end == 0) return false;
    server.m_host = rest.substr(0, end);
    rest.remove_prefix(end);
  }
  if (rest.starts_with(':')) {
    const std::size_t slash = rest.find('/');
    // `slash` counts from the ":", hence one less for the digits: ":8880/x" has it at 5 and gives
    // the four characters "8880".
    server.m_port = PortNumber(rest.substr(1, slash == std::string_view::npos ? slash : slash - 1));
    if (server.m_port == 0) return false;
    rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash);
  }
  if (rest.empty()) return true;
  // Catches what the host and port left over, such as the "x" of "[::1]x".
  if (!rest.starts_with('/')) return false;
  for (char c : rest)
    if (!IsPathChar(c)) return false;
  server.m_scriptPath = rest;
  return true;
}

} // namespace

bool ParseServerList(std::string_view text, std::vector<CCddbServer>& servers) {
  std::vector<CCddbServer> parsed;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    std::string_view entry = text.substr(0, comma);
    // Without a comma the whole rest goes, which ends the loop; npos + 1 would wrap to 0 and
    // remove nothing.
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    const std::size_t first = entry.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) continue;
    // A non-blank exists here, so the last one is found too: " a.b " has them at 1 and 3, length
    // 3.
    entry = entry.substr(first, entry.find_last_not_of(kBlanks) - first + 1);
    CCddbServer server(TRUE);
    if (!ParseEntry(entry, server)) return false;
    parsed.push_back(server);
  }
  if (parsed.empty()) return false;
  // Assigned only once every entry has parsed: after a failure LoadLookupConfig reports the list
  // still in `servers` as the one used.
  servers = std::move(parsed);
  return true;
}

std::string ServerListText(const std::vector<CCddbServer>& servers) {
  const CCddbServer defaults(TRUE);
  std::string text;
  for (const CCddbServer& server : servers) {
    if (!text.empty()) text += ", ";
    // Piece by piece: GCC 12 at -O3 takes "[" + host + "]" for an
    // overlapping copy (-Wrestrict), a false alarm in its string inlining.
    const bool address = server.m_host.find(':') != std::string::npos;
    // ParseEntry stores an IPv6 host bare; without brackets its colons would read as the start of
    // a port.
    if (address) text += '[';
    text += server.m_host;
    if (address) text += ']';
    if (server.m_port != defaults.m_port) {
      text += ':';
      text += std::to_string(server.m_port);
    }
    if (server.m_scriptPath != defaults.m_scriptPath) text += server.m_scriptPath;
  }
  return text;
}
