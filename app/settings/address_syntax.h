//===- app/settings/address_syntax.h - Host names, addresses, ports, URLs -*- C++ -*-===//
//
// The pieces of a network address as a user writes them in the settings file
// and the environment: host names, IPv4 and IPv6 addresses, port numbers and
// the http and https URLs of web services. Every check follows ASCII rules
// whatever the locale: <cctype> under a Japanese locale takes bytes of
// Shift_JIS half-width katakana for letters, which would then go to a
// server raw.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <string_view>
#include <vector>

bool IsAsciiDigit(char c);
bool IsAsciiAlnum(char c);
std::string AsciiLower(std::string_view text);

// The entries of a comma-separated list, blanks and tabs around each
// trimmed, empty ones left out ("a, b,,c " gives a, b, c).
std::vector<std::string_view> CommaListEntries(std::string_view list);

// Letters, digits, "-", "." and "_" of ASCII; not empty. Dotted IPv4
// addresses pass as well.
bool IsHostName(std::string_view text);

// An IPv4 address in dotted decimal ("127.0.0.1"), or an IPv6 address
// without brackets ("::1", "fe80::1", "::ffff:10.0.0.1"), as inet_pton
// reads them.
bool IsIpv4Address(std::string_view text);
bool IsIpv6Address(std::string_view text);

// 1 to 65535 written in decimal digits; 0 for anything else.
int PortNumber(std::string_view digits);

// The host of `text` when it is a host name, an IPv4 address or an IPv6
// address bare or in brackets (the brackets dropped), with no port;
// otherwise empty.
std::string HostOnly(std::string_view text);

// Whether `url` is "http://" or "https://" (the scheme in any case), an
// optional "user[:password]@", a host (a name, an IPv4 address or an IPv6
// address in brackets), an optional ":port" and an optional path of
// printable ASCII without "?", "#" or blanks.
bool IsWebUrl(std::string_view url);
