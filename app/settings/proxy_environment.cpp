//===- app/settings/proxy_environment.cpp - The HTTP proxy of the environment -----===//
#include "app/settings/proxy_environment.h"

#include "app/settings/inet_address_p.h"

#include <array>
#include <optional>

#include "app/settings/address_syntax.h"

namespace {

// Takes apart the proxy settings handed to it as text and decides which hosts go without the
// proxy. ParseProxyUrl splits one http URL into host, port and credentials. ParseNoProxy reduces a
// comma-separated list to plain lower-case entries, and ProxyExempts compares a host with them.
// That comparison normalizes only the host, so its entries have to come from ParseNoProxy.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%40" -> "@"; FALSE for a "%" not followed by two hexadecimal digits.
bool PercentDecode(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie within the text: in "%40" i + 2 is 2 and the size 3, while "%4" fails
    // here.
    if (i + 2 >= text.size()) return false;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

// An address in network order, IPv4 in the first 4 bytes.
struct Address {
  int family = AF_UNSPEC;
  std::array<unsigned char, 16> bytes{};
  int Bits() const { return family == AF_INET ? 32 : 128; }
};

// inet_pton reads up to a NUL, hence the std::string and not a view. It returns 1 only for a valid
// address of the family asked for.
std::optional<Address> ParseAddress(const std::string& text) {
  Address address;
  for (int family : {AF_INET, AF_INET6}) {
    if (::inet_pton(family, text.c_str(), address.bytes.data()) == 1) {
      address.family = family;
      return address;
    }
  }
  return std::nullopt;
}

// Whether `host` lies in the address range `entry` ("127.0.0.0/8",
// "::1/128", or one address without a prefix length).
bool InRange(const Address& host, const std::string& entry) {
  const std::size_t slash = entry.find('/');
  const std::optional<Address> network = ParseAddress(entry.substr(0, slash));
  // Ends the comparison for entries that are names, and for mixed families: an IPv4 host never
  // matches an IPv6 range.
  if (!network || network->family != host.family) return false;
  int bits = network->Bits();
  if (slash != std::string::npos) {
    const std::string_view digits = std::string_view(entry).substr(slash + 1);
    // Three digits are enough for 128 and keep `bits` below 1000, so the sum cannot overflow.
    if (digits.empty() || digits.size() > 3) return false;
    bits = 0;
    for (char c : digits) {
      if (!IsAsciiDigit(c)) return false;
      bits = bits * 10 + (c - '0');
    }
    if (bits > network->Bits()) return false;
  }
  for (int i = 0; i < bits / 8; ++i)
    if (host.bytes[i] != network->bytes[i]) return false;
  // Besides saving work, this keeps a full /128 from reading bytes[16], one past the end.
  if (bits % 8 == 0) return true;
  // For "fe80::/10" two bits are left and the mask is 0xC0: a second byte of 0xBF still matches
  // 0x80, 0xC0 does not.
  const auto mask = static_cast<unsigned char>(0xFF << (8 - bits % 8));
  return ((host.bytes[bits / 8] ^ network->bytes[bits / 8]) & mask) == 0;
}

// The host of a no_proxy entry: "host:8080" and "[::1]:8080" name the
// host whatever the port; "[::1]/128" is the range "::1/128"; a bare IPv6
// address or range ("::1", "fe80::/10") keeps its colons.
std::string EntryHost(std::string_view entry) {
  if (entry.starts_with('[')) {
    const std::size_t close = entry.find(']');
    if (close == std::string_view::npos) return std::string(entry);
    std::string host(entry.substr(1, close - 1));
    const std::string_view rest = entry.substr(close + 1);
    if (rest.starts_with('/')) host += rest;
    return host;
  }
  // Exactly one colon separates a host from its port; two or more mean an IPv6 address, which is
  // kept whole.
  const std::size_t colon = entry.find(':');
  if (colon != std::string_view::npos && entry.find(':', colon + 1) == std::string_view::npos)
    return std::string(entry.substr(0, colon));
  return std::string(entry);
}

} // namespace

bool ParseProxyUrl(std::string_view url, ProxyAddress& proxy) {
  constexpr std::string_view kScheme = "http://";
  if (url.size() < kScheme.size() || AsciiLower(url.substr(0, kScheme.size())) != kScheme)
    return false;
  url.remove_prefix(kScheme.size());
  // The authority ends at the first "/"; only a lone "/" may follow it.
  const std::size_t slash = url.find('/');
  if (slash != std::string_view::npos && slash + 1 != url.size()) return false;
  std::string_view authority = url.substr(0, slash);

  // Filled apart from `proxy`, which stays untouched on every failure. Without a port in the URL,
  // `port` keeps the initial value ProxyAddress gives it.
  ProxyAddress parsed;
  // The last "@" ends the credentials and the first ":" divides them, so "u:p:w@proxy" gives user
  // "u" and password "p:w". A "/" in a password has to be written "%2F", since the check above
  // refuses it raw.
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view userInfo = authority.substr(0, at);
    const std::size_t colon = userInfo.find(':');
    if (!PercentDecode(userInfo.substr(0, colon), parsed.user)) return false;
    if (colon != std::string_view::npos &&
        !PercentDecode(userInfo.substr(colon + 1), parsed.password))
      return false;
    authority.remove_prefix(at + 1);
  }

  std::string_view port;
  bool hasPort = false;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    parsed.host = authority.substr(1, close - 1);
    if (!IsIpv6Address(parsed.host)) return false;
    authority.remove_prefix(close + 1);
    if (!authority.empty() && !authority.starts_with(':')) return false;
    hasPort = !authority.empty();
    if (hasPort) port = authority.substr(1);
  } else {
    // A bare "::1" leaves an empty host here and is refused; IPv6 needs brackets.
    const std::size_t colon = authority.find(':');
    parsed.host = authority.substr(0, colon);
    if (!IsHostName(parsed.host)) return false;
    hasPort = colon != std::string_view::npos;
    if (hasPort) port = authority.substr(colon + 1);
  }
  // hasPort is kept apart from `port` because "proxy:" has a port that is empty, which PortNumber
  // turns into 0 and so into a failure.
  if (hasPort) {
    parsed.port = PortNumber(port);
    if (parsed.port == 0) return false;
  }
  proxy = std::move(parsed);
  return true;
}

std::vector<std::string> ParseNoProxy(std::string_view list) {
  std::vector<std::string> entries;
  for (std::string_view entry : CommaListEntries(list)) {
    // "*.example.com", ".example.com" and "example.com" all end as "example.com"; a lone "*"
    // stays.
    if (entry != "*" && entry.starts_with("*.")) entry.remove_prefix(1);
    if (entry.starts_with('.')) entry.remove_prefix(1);
    std::string host = EntryHost(entry);
    // A name's trailing dot names the same host.
    if (host.size() > 1 && host.ends_with('.')) host.pop_back();
    // Entries with nothing left, such as "." or ":8080", are dropped.
    if (!host.empty()) entries.push_back(AsciiLower(host));
  }
  return entries;
}

bool ProxyExempts(const std::vector<std::string>& noProxy, std::string_view host) {
  std::string name = AsciiLower(host);
  if (name.size() > 1 && name.ends_with('.')) name.pop_back();
  // An IPv6 host must come without brackets, or it would be treated as a name.
  const std::optional<Address> address = ParseAddress(name);
  for (const std::string& entry : noProxy) {
    if (entry == "*" || name == entry) return true;
    // An address is matched by address and range, never by domain suffix,
    // and a name never by a range: nothing is resolved to decide.
    if (address) {
      // Also matches other spellings of one address, such as "0:0:0:0:0:0:0:1" against "::1".
      if (InRange(*address, entry)) return true;
      continue;
    }
    if (name.size() > entry.size() && name.ends_with(entry) &&
        name[name.size() - entry.size() - 1] == '.')
      return true;
  }
  return false;
}
