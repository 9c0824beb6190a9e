//===- app/url_opener_posix.cpp - The desktop's browser -------------------===//
//
// $BROWSER is the convention of many tools (Python's webbrowser, git,
// man): a list of commands, each a program with arguments split at blanks.
// A command runs with posix_spawnp and is waited for: xdg-open and most
// browsers hand the page to a running instance and return.
//
//===----------------------------------------------------------------------===//
#include "app/command_line/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : text) {
    if (c == separator) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// Runs `words` and waits; whether it ran and exited with 0.
bool RunAndWait(const std::vector<std::string>& words, std::string& error) {
  if (words.empty()) return false;
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    error = words[0] + ": " + std::strerror(spawned);
    return false;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) {
      error = words[0] + ": " + std::strerror(errno);
      return false;
    }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error = words[0] + " failed";
  return false;
}

} // namespace

bool OpenInBrowser(const std::string& target, std::string& error) {
  error.clear();
  if (const char* browser = std::getenv("BROWSER"); browser != nullptr && *browser != '\0') {
    for (const std::string& command : Split(browser, ':')) {
      std::vector<std::string> words = Split(command, ' ');
      bool placed = false;
      for (std::string& word : words)
        if (const std::size_t at = word.find("%s"); at != std::string::npos) {
          word.replace(at, 2, target);
          placed = true;
        }
      if (!placed) words.push_back(target);
      if (RunAndWait(words, error)) return true;
    }
  }
  return RunAndWait({"xdg-open", target}, error);
}
