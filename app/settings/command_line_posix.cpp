//===- app/settings/command_line_posix.cpp - The command line on Linux -------------===//
//
// The arguments as main has them, in the locale's encoding, each decoded
// once into the program's text (a byte that does not decode becomes U+FFFD)
// and parsed by ParseArguments, as on Windows. Nothing of Qt is needed.
//
//===----------------------------------------------------------------------===//
#include "app/settings/command_line_options.h"

#include <csignal>
#include <string>
#include <vector>

#include "platform/afx/ansi_text.h"

int ParseCommandLine(int argc, char* argv[], int (*run)(const ParsedCommandLine& parsed)) {
  // A reader that went away (`brisko --lookup | head -0`) is a failed
  // write with EPIPE, reported as one, rather than a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8FromAnsi(argv[i]));
  return run(ParseArguments(arguments));
}
