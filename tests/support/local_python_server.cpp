//===- tests/support/local_python_server.cpp - A tools/ server as a child -===//
#include "tests/support/local_python_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

// Spawns a Python script and polls the file system until the port file appears, which is how the
// child reports back. The caller makes the folder first, so that further arguments can name files
// in it, then hands it to the constructor. A positive m_pid means there is a child left to stop
// and reap. TakeLines works apart from the class, on a path alone.
extern char** environ;

namespace brisko::test {

LocalPythonServer::~LocalPythonServer() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    // Reaps the child, so that it has ended before its folder is removed.
    waitpid(m_pid, nullptr, 0);
  }
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_dir, ignored);
}

std::filesystem::path LocalPythonServer::FreshDirectory(const std::string& name) {
  namespace fs = std::filesystem;
  static std::atomic<int> serial = 0;
  // For the name "log" in process 41, the first call gives log.41.1 and the next log.41.2.
  const fs::path dir = fs::temp_directory_path() /
                       (name + "." + std::to_string(getpid()) + "." + std::to_string(++serial));
  // An earlier process with the same id may have left a folder of this name.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

LocalPythonServer::LocalPythonServer(const std::filesystem::path& script, std::vector<std::string> arguments,
                                     std::filesystem::path dir)
    : m_dir{std::move(dir)} {
  namespace fs = std::filesystem;
  const fs::path portFile = m_dir / "port";
  std::vector<std::string> args = {"python3", script.string(), "--port-file", portFile.string()};
  args.insert(args.end(), std::make_move_iterator(arguments.begin()), std::make_move_iterator(arguments.end()));
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must stay unchanged until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawnp(&m_pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) m_pid = -1;
  // Until the server announces its port (it writes the file whole), or
  // ends. Python starting (and making a certificate) on a loaded machine can
  // take long: the ceiling is only for a server that hangs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (m_pid > 0 && !fs::exists(portFile) && std::chrono::steady_clock::now() < deadline) {
    // Reaps a child that ended early; the -1 keeps the destructor from signalling an id the system
    // may have reused.
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
      m_pid = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // Without a port file the read fails and m_port keeps its 0.
  std::ifstream in(portFile);
  in >> m_port;
}

std::vector<std::string> TakeLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();
  // Opening the file with trunc is enough to empty it.
  std::ofstream(file, std::ios::trunc);
  return lines;
}

} // namespace brisko::test
