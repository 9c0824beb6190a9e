//===- app/settings/command_line_win32.cpp - The command line on Windows -----------===//
//
// The arguments as the system gives them: the command line in UTF-16
// (GetCommandLineW), split as the C runtime splits it (CommandLineToArgvW),
// each argument turned into the program's UTF-8 once, here, whatever the
// ANSI code page (main's argv would have lost what it cannot hold).
//
//===----------------------------------------------------------------------===//
#include "app/settings/command_line_options.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/system/wide_text.h"

namespace {

// The argument list LocalFree gives back.
class WideArguments {
public:
  WideArguments() : m_list(CommandLineToArgvW(GetCommandLineW(), &m_count)) {}
  ~WideArguments() {
    if (m_list != nullptr) LocalFree(m_list);
  }
  WideArguments(const WideArguments&) = delete;
  WideArguments& operator=(const WideArguments&) = delete;

  std::vector<std::string> Utf8() const {
    std::vector<std::string> arguments;
    for (int i = 0; m_list != nullptr && i < m_count; ++i)
      arguments.push_back(brisko::platform::Utf8FromWide(m_list[i]));
    return arguments;
  }

private:
  int m_count = 0;
  wchar_t** m_list;
};

} // namespace

int ParseCommandLine(int argc, char* argv[], int (*run)(const ParsedCommandLine& parsed)) {
  std::vector<std::string> arguments = WideArguments().Utf8();
  // Should the system not split it, the C runtime's split of the same line
  // (in the ANSI code page).
  if (arguments.empty())
    for (int i = 0; i < argc; ++i)
      arguments.push_back(brisko::platform::Utf8FromWide(
          brisko::platform::WideFromCodePage(argv[i], CP_ACP)));
  return run(ParseArguments(arguments));
}
