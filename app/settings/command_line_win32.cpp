//===- app/settings/command_line_win32.cpp - The command line on Windows -----------===//
//
// The arguments as the system gives them: the command line in UTF-16
// (GetCommandLineW), split as the C runtime splits it (CommandLineToArgvW),
// each argument in the ANSI code page, the program's own. A character the
// code page cannot hold becomes "?", as in main's argv.
//
//===----------------------------------------------------------------------===//
#include "app/settings/command_line_options.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

std::string AnsiFromWide(const wchar_t* wide) {
  const int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return "";
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), length, nullptr, nullptr);
  text.pop_back(); // the terminating NUL
  return text;
}

// The argument list LocalFree gives back.
class WideArguments {
public:
  WideArguments() : m_list(CommandLineToArgvW(GetCommandLineW(), &m_count)) {}
  ~WideArguments() {
    if (m_list != nullptr) LocalFree(m_list);
  }
  WideArguments(const WideArguments&) = delete;
  WideArguments& operator=(const WideArguments&) = delete;

  std::vector<std::string> Ansi() const {
    std::vector<std::string> arguments;
    for (int i = 0; m_list != nullptr && i < m_count; ++i) arguments.push_back(AnsiFromWide(m_list[i]));
    return arguments;
  }

private:
  int m_count = 0;
  wchar_t** m_list;
};

} // namespace

int ParseCommandLine(int argc, char* argv[], int (*run)(const ParsedCommandLine& parsed)) {
  std::vector<std::string> arguments = WideArguments().Ansi();
  // Should the system not split it, the C runtime's split of the same line.
  if (arguments.empty())
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i]);
  return run(ParseArguments(arguments));
}
