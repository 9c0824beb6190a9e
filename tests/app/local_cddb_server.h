//===- tests/app/local_cddb_server.h - tools/cddb_server.py as a child --*- C++ -*-===//
//
// Starts the local CDDB server (tools/cddb_server.py) on a free loopback
// port for one test or benchmark, and stops it when the object goes. The
// server reads its database directory afresh for every command, so a test
// may rewrite entries between lookups. Header-only, shared by the lookup's
// tests and its benchmark.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace brisko::test {

class LocalCddbServer {
public:
  // `options`: further options of the server (e.g. {"--fail", "stat=500"}).
  LocalCddbServer(const std::filesystem::path& sourceDir, const std::filesystem::path& db,
                  std::vector<std::string> options = {}) {
    namespace fs = std::filesystem;
    static int serial = 0;
    m_dir = fs::temp_directory_path() /
            ("local_cddb_server." + std::to_string(getpid()) + "." + std::to_string(++serial));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    const fs::path portFile = m_dir / "port";
    std::vector<std::string> args = {"python3",     (sourceDir / "tools" / "cddb_server.py").string(),
                                     "--db",        db.string(),
                                     "--port-file", portFile.string(),
                                     "--log",       log().string()};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&m_pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) m_pid = -1;
    // Until the server announces its port (it writes the file whole), or
    // ends. Python starting on a loaded machine can take long: the ceiling
    // is only for a server that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (m_pid > 0 && !fs::exists(portFile) && std::chrono::steady_clock::now() < deadline) {
      if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::ifstream in(portFile);
    in >> m_port;
  }

  ~LocalCddbServer() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }

  LocalCddbServer(const LocalCddbServer&) = delete;
  LocalCddbServer& operator=(const LocalCddbServer&) = delete;

  // The port it listens on; 0 when it did not start (ended, or did not
  // announce a port within two minutes).
  int port() const { return m_port; }

  // The request lines received so far, in order, and the log emptied.
  std::vector<std::string> TakeRequests() {
    std::vector<std::string> lines;
    std::ifstream in(log());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    in.close();
    std::ofstream(log(), std::ios::trunc);
    return lines;
  }

private:
  std::filesystem::path log() const { return m_dir / "requests.log"; }

  pid_t m_pid = -1;
  int m_port = 0;
  std::filesystem::path m_dir;
};

} // namespace brisko::test
