//===- tests/musicbrainz/local_musicbrainz_server.h - tools/musicbrainz_server.py as a child -*- C++ -*-===//
//
// Starts the local MusicBrainz service (tools/musicbrainz_server.py) over
// HTTPS on a free loopback port for one test or benchmark, with a
// certificate openssl makes for it in a temporary folder, and stops it when
// the object goes. Shared by the tests and the benchmark; the child itself
// is LocalPythonServer's (Brisko::TestSupport).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/local_python_server.h"

namespace brisko::test {

class LocalMusicBrainzServer {
public:
  // `fixtures`: the folder of DISCID.json answers; `options`: further
  // options of the server ({"--answer", "*=503"}, ...).
  LocalMusicBrainzServer(const std::filesystem::path& sourceDir, const std::filesystem::path& fixtures,
                         std::vector<std::string> options = {})
      : m_dir{LocalPythonServer::FreshDirectory("local_musicbrainz_server")},
        m_server{sourceDir / "tools" / "musicbrainz_server.py", Arguments(fixtures, std::move(options), m_dir),
                 m_dir} {}

  // The port it listens on; 0 when it did not start (ended, or did not
  // announce a port within two minutes).
  int port() const { return m_server.port(); }
  // "https://127.0.0.1:PORT", the service's root.
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port()); }
  // The certificate the server presents, which is its own CA.
  std::string caFile() const { return (m_dir / "tls" / "cert.pem").string(); }

  // The request and header lines received so far, in order, and the log emptied.
  std::vector<std::string> TakeLog() {
    return TakeLines(log());
  }

  // Waits until a request line has arrived (up to `ceiling`); false if none did.
  bool WaitForRequest(std::chrono::milliseconds ceiling = std::chrono::seconds(60)) const {
    const auto end = std::chrono::steady_clock::now() + ceiling;
    while (std::chrono::steady_clock::now() < end) {
      std::error_code ignored;
      if (std::filesystem::file_size(log(), ignored) > 0 && !ignored) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

private:
  static std::vector<std::string> Arguments(const std::filesystem::path& fixtures, std::vector<std::string> options,
                                            const std::filesystem::path& dir) {
    std::vector<std::string> args = {"--fixtures", fixtures.string(), "--tls-dir", (dir / "tls").string(),
                                     "--log", (dir / "requests.log").string()};
    args.insert(args.end(), options.begin(), options.end());
    return args;
  }
  std::filesystem::path log() const { return m_dir / "requests.log"; }

  std::filesystem::path m_dir; // before m_server, which removes it
  LocalPythonServer m_server;
};

} // namespace brisko::test
