//===- app/proxy_environment.cpp - The HTTP proxy of the environment -----===//
#include "app/proxy_environment.h"

#include <cctype>

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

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
    if (i + 2 >= text.size()) return false;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

bool IsHostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

} // namespace

bool ParseProxyUrl(std::string_view url, ProxyAddress& proxy) {
  constexpr std::string_view kScheme = "http://";
  if (url.size() < kScheme.size() || Lower(url.substr(0, kScheme.size())) != kScheme)
    return false;
  url.remove_prefix(kScheme.size());
  // The authority ends at the first "/"; only a lone "/" may follow it.
  const std::size_t slash = url.find('/');
  if (slash != std::string_view::npos && slash + 1 != url.size()) return false;
  std::string_view authority = url.substr(0, slash);

  ProxyAddress parsed;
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
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    parsed.host = authority.substr(1, close - 1);
    for (char c : parsed.host)
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    authority.remove_prefix(close + 1);
    if (!authority.empty() && !authority.starts_with(':')) return false;
    if (!authority.empty()) port = authority.substr(1);
  } else {
    const std::size_t colon = authority.find(':');
    parsed.host = authority.substr(0, colon);
    for (char c : parsed.host)
      if (!IsHostChar(c)) return false;
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  if (parsed.host.empty()) return false;
  if (authority.find(':') != std::string_view::npos) {
    if (port.empty() || port.size() > 5) return false;
    parsed.port = 0;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      parsed.port = parsed.port * 10 + (c - '0');
    }
    if (parsed.port < 1 || parsed.port > 65535) return false;
  }
  proxy = std::move(parsed);
  return true;
}

std::vector<std::string> ParseNoProxy(std::string_view list) {
  std::vector<std::string> entries;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view entry = list.substr(0, comma);
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    const std::size_t first = entry.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    entry = entry.substr(first, entry.find_last_not_of(" \t") - first + 1);
    if (entry != "*" && entry.starts_with("*.")) entry.remove_prefix(1);
    if (entry.starts_with('.')) entry.remove_prefix(1);
    if (entry.size() > 2 && entry.starts_with('[') && entry.ends_with(']'))
      entry = entry.substr(1, entry.size() - 2);
    if (!entry.empty()) entries.push_back(Lower(entry));
  }
  return entries;
}

bool ProxyExempts(const std::vector<std::string>& noProxy, std::string_view host) {
  const std::string name = Lower(host);
  for (const std::string& entry : noProxy) {
    if (entry == "*" || name == entry) return true;
    if (name.size() > entry.size() && name.ends_with(entry) &&
        name[name.size() - entry.size() - 1] == '.')
      return true;
  }
  return false;
}
