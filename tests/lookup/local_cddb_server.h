//===- tests/lookup/local_cddb_server.h - tools/cddb_server.py as a child --*- C++ -*-===//
//
// Starts the local CDDB server (tools/cddb_server.py) on a free loopback
// port for one test or benchmark, and stops it when the object goes. The
// server reads its database directory afresh for every command, so a test
// may rewrite entries between lookups. Shared by the lookup's tests and
// its benchmark; the child itself is LocalPythonServer's (Brisko::TestSupport).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/local_python_server.h"

namespace brisko::test {

class LocalCddbServer {
public:
  // `options`: further options of the server (e.g. {"--fail", "stat=500"}).
  LocalCddbServer(const std::filesystem::path& sourceDir, const std::filesystem::path& db,
                  std::vector<std::string> options = {})
      : m_dir{LocalPythonServer::FreshDirectory("local_cddb_server")},
        m_server{sourceDir / "tools" / "cddb_server.py", Arguments(db, std::move(options), m_dir), m_dir} {}

  // The port it listens on; 0 when it did not start (ended, or did not
  // announce a port within two minutes).
  int port() const { return m_server.port(); }

  // The request lines received so far, in order, and the log emptied.
  std::vector<std::string> TakeRequests() {
    return TakeLines(log());
  }

private:
  static std::vector<std::string> Arguments(const std::filesystem::path& db, std::vector<std::string> options,
                                            const std::filesystem::path& dir) {
    std::vector<std::string> args = {"--db", db.string(), "--log", (dir / "requests.log").string()};
    args.insert(args.end(), options.begin(), options.end());
    return args;
  }
  std::filesystem::path log() const { return m_dir / "requests.log"; }

  std::filesystem::path m_dir; // before m_server, which removes it
  LocalPythonServer m_server;
};

} // namespace brisko::test
