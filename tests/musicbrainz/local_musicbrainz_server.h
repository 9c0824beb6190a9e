//===- tests/musicbrainz/local_musicbrainz_server.h - tools/musicbrainz_server.py as a child -*- C++ -*-===//
//
// Starts the local MusicBrainz service (tools/musicbrainz_server.py) over
// HTTPS on a free loopback port for one test or benchmark, with a
// certificate openssl makes for it in a temporary folder, and stops it when
// the object goes. Header-only, shared by the tests and the benchmark.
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

class LocalMusicBrainzServer {
public:
  // `fixtures`: the folder of DISCID.json answers; `options`: further
  // options of the server ({"--answer", "*=503"}, ...).
  LocalMusicBrainzServer(const std::filesystem::path& sourceDir, const std::filesystem::path& fixtures,
                         std::vector<std::string> options = {}) {
    namespace fs = std::filesystem;
    static int serial = 0;
    m_dir = fs::temp_directory_path() /
            ("local_musicbrainz_server." + std::to_string(getpid()) + "." + std::to_string(++serial));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    const fs::path portFile = m_dir / "port";
    std::vector<std::string> args = {"python3",
                                     (sourceDir / "tools" / "musicbrainz_server.py").string(),
                                     "--fixtures", fixtures.string(),
                                     "--tls-dir", (m_dir / "tls").string(),
                                     "--port-file", portFile.string(),
                                     "--log", log().string()};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&m_pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) m_pid = -1;
    // Making the key and certificate takes a moment on a loaded machine.
    for (int i = 0; i < 1200 && m_pid > 0 && !fs::exists(portFile); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream in(portFile);
    in >> m_port;
  }

  ~LocalMusicBrainzServer() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }

  LocalMusicBrainzServer(const LocalMusicBrainzServer&) = delete;
  LocalMusicBrainzServer& operator=(const LocalMusicBrainzServer&) = delete;

  // The port it listens on; 0 when it did not start.
  int port() const { return m_port; }
  // "https://127.0.0.1:PORT", the service's root.
  std::string url() const { return "https://127.0.0.1:" + std::to_string(m_port); }
  // The certificate the server presents, which is its own CA.
  std::string caFile() const { return (m_dir / "tls" / "cert.pem").string(); }

  // The request and header lines received so far, in order, and the log emptied.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> lines;
    std::ifstream in(log());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    in.close();
    std::ofstream(log(), std::ios::trunc);
    return lines;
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
  std::filesystem::path log() const { return m_dir / "requests.log"; }

  pid_t m_pid = -1;
  int m_port = 0;
  std::filesystem::path m_dir;
};

} // namespace brisko::test
