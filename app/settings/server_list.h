//===- app/settings/server_list.h - A list of CDDB servers as text ----------*- C++ -*-===//
//
// The form in which a user names CDDB servers, in the settings file and in
// BRISKO_SERVERS: entries "host[:port][/path]" separated by commas, tried in
// order. The port defaults to 80 and the path to the query script
// "/~cddb/cddb.cgi"; an IPv6 address goes in brackets ("[::1]:8880").
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cddb/cddb_server.h"

// Parses `text` into `servers`. Blanks around an entry and empty entries
// are ignored; FALSE, with `servers` untouched, when an entry is malformed
// or no entry is left.
bool ParseServerList(std::string_view text, std::vector<CCddbServer>& servers);

// The list in the same form, port and path only where they differ from the
// defaults: "www.gnudb.org, 127.0.0.1:8880".
std::string ServerListText(const std::vector<CCddbServer>& servers);

// What an entry must look like, for messages about a malformed list.
inline constexpr const char* kServerListForm =
    "a comma-separated list of host[:port][/path]";
