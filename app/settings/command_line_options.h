//===- app/settings/command_line_options.h - The command line's options ----*- C++ -*-===//
//
// The options of the command line, described once, and what a parse of the
// arguments found: one parser, ParseArguments, Qt-free, on every system
// (over the arguments as each system gives them: command_line_posix.cpp,
// command_line_win32.cpp). It reads these options as the Linux build read
// them with QCommandLineParser before: the same help text, the same
// complaints in the same words, the same reading of "--name=value", "-hv"
// (compacted short options), "--" and "-". Everything after the parse is
// shared (command_line.cpp).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <vector>

enum class Option {
  Help, Version, DiscId, Lookup, List, Choose, Refresh, MusicBrainzId, CdText, Submit, Drives, Format
};

struct OptionSpec {
  Option option;
  std::vector<std::string> names; // "h", "help": one letter for -h, a word for --help
  std::string description;
  std::string valueName;          // "N" for --choose <N>; empty: takes no value
};

// The options in the order the help lists them.
const std::vector<OptionSpec>& CommandLineOptionSpecs();

// The help's paragraph under the usage line, and the one positional
// argument: its name, its description and its syntax on the usage line.
extern const char* const kCommandLineDescription;
extern const char* const kDriveArgumentName;
extern const char* const kDriveArgumentDescription;
extern const char* const kDriveArgumentSyntax;

// What a parse of the arguments found.
struct ParsedCommandLine {
  // The parser's complaint ("Unknown option 'x'."); empty when the
  // arguments parsed.
  std::string error;
  std::vector<Option> given;      // the options given
  std::string chooseText;         // the last value given to --choose
  std::string formatText;         // the last value given to --format

  // Where the value of an option that takes one goes.
  std::string& ValueOf(Option option) { return option == Option::Format ? formatText : chooseText; }
  std::vector<std::string> drives; // the arguments that are not options
  // What --help prints: usage line, description, options and arguments.
  std::string helpText;

  bool IsSet(Option option) const;
};

// Parses `arguments` (the program's name first, as argv has it) for
// CommandLineOptionSpecs().
ParsedCommandLine ParseArguments(const std::vector<std::string>& arguments);

// The help text, laid out as QCommandLineParser lays it out, the usage line
// naming `program`.
std::string CommandLineHelpText(const std::string& program);

// ParseArguments over the program's arguments as the system gives them
// (Linux: main's, decoded from the locale's encoding; Windows: the UTF-16
// command line), in UTF-8, handed to `run`, whose status it returns.
int ParseCommandLine(int argc, char* argv[], int (*run)(const ParsedCommandLine& parsed));
