//===- platform/winsock/host_table.h - Names answered by a test -*- C++ -*-===//
//
// A test hook of the resolver: while a ScopedHostTable lives, getaddrinfo
// and gethostbyname answer the names it holds from its table, with exactly
// the addresses it lists, in its order, and ask the system resolver only
// for other names. A test can so give a name the addresses it needs (only
// "::1", say) without depending on the machine's hosts file. Lookups do not
// lock it: install it before the threads that resolve start, and let it go
// after they end.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace brisko::platform {

// Names and their addresses as numeric text ("127.0.0.1", "::1").
using HostTable = std::vector<std::pair<std::string, std::vector<std::string>>>;

class ScopedHostTable {
public:
  explicit ScopedHostTable(HostTable table);
  ~ScopedHostTable();
  ScopedHostTable(const ScopedHostTable&) = delete;
  ScopedHostTable& operator=(const ScopedHostTable&) = delete;

private:
  HostTable m_table;
};

} // namespace brisko::platform
