//===- app/settings/address_syntax.cpp - Host names, addresses, ports, URLs --------===//
#include "app/settings/address_syntax.h"

#include "app/settings/inet_address_p.h"

namespace {

// inet_pton wants a terminated string; addresses are short.
bool ParsesAs(int family, std::string_view text) {
  if (text.empty() || text.size() > INET6_ADDRSTRLEN) return false;
  const std::string copy(text);
  in6_addr address{};
  return ::inet_pton(family, copy.c_str(), &address) == 1;
}

} // namespace

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAsciiAlnum(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool IsHostName(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsAsciiAlnum(c) && c != '-' && c != '.' && c != '_') return false;
  return true;
}

bool IsIpv4Address(std::string_view text) { return ParsesAs(AF_INET, text); }

bool IsIpv6Address(std::string_view text) { return ParsesAs(AF_INET6, text); }

int PortNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return 0;
  int port = 0;
  for (char c : digits) {
    if (!IsAsciiDigit(c)) return 0;
    port = port * 10 + (c - '0');
  }
  return port <= 65535 ? port : 0;
}

std::string HostOnly(std::string_view text) {
  if (text.size() > 2 && text.starts_with('[') && text.ends_with(']')) {
    const std::string_view inner = text.substr(1, text.size() - 2);
    return IsIpv6Address(inner) ? std::string(inner) : std::string();
  }
  if (IsHostName(text) || IsIpv6Address(text)) return std::string(text);
  return {};
}

bool IsWebUrl(std::string_view url) {
  const std::string lower = AsciiLower(url.substr(0, 8));
  if (lower.starts_with("http://"))
    url.remove_prefix(7);
  else if (lower.starts_with("https://"))
    url.remove_prefix(8);
  else
    return false;
  const std::size_t slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  const std::string_view path = slash == std::string_view::npos ? "" : url.substr(slash);
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '?' || c == '#') return false;
  }
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (!rest.starts_with(':') || rest.size() == 1) return false;
      port = rest.substr(1);
    }
  } else {
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      if (port.empty()) return false;
    }
    // A bare IPv6 address is not a URL's host: it needs brackets there.
    if (!IsHostName(host)) return false;
  }
  if (HostOnly(host).empty()) return false;
  return port.empty() || PortNumber(port) != 0;
}

std::vector<std::string_view> CommaListEntries(std::string_view list) {
  std::vector<std::string_view> entries;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view entry = list.substr(0, comma);
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    const std::size_t first = entry.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    entries.push_back(entry.substr(first, entry.find_last_not_of(" \t") - first + 1));
  }
  return entries;
}
