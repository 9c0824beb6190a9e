//===- tests/support/local_python_server.h - A tools/ server as a child -*- C++ -*-===//
//
// Runs one of the Python servers of tools/ as a child process for a test or
// benchmark, in a fresh temporary folder of its own: it is told to write the
// port it listens on to a file there, and the object waits for that file.
// When the object goes, the server is stopped and the folder removed.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace brisko::test {

class LocalPythonServer {
public:
  // An empty folder for one server, named after `name` and unique in the
  // machine; give it to the constructor, which owns it from then on.
  static std::filesystem::path FreshDirectory(const std::string& name);

  // Runs `python3 SCRIPT --port-file DIR/port ARGUMENTS...` and waits until
  // the server has written its port there, or ended. `dir` comes from
  // FreshDirectory(); `arguments` may name files in it.
  LocalPythonServer(const std::filesystem::path& script, std::vector<std::string> arguments,
                    std::filesystem::path dir);
  ~LocalPythonServer();

  LocalPythonServer(const LocalPythonServer&) = delete;
  LocalPythonServer& operator=(const LocalPythonServer&) = delete;

  // The port it listens on; 0 when it did not start (ended, or did not
  // announce a port within two minutes).
  int port() const { return m_port; }

private:
  std::filesystem::path m_dir;
  pid_t m_pid = -1;
  int m_port = 0;
};

// The lines of `file` (a server's log) so far, in order, and the file emptied.
std::vector<std::string> TakeLines(const std::filesystem::path& file);

} // namespace brisko::test
