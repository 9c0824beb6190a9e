//===- app/settings/command_line_options.cpp - The command line's options ----------===//
#include "app/settings/command_line_options.h"

#include <algorithm>
#include <cstddef>

// Holds the table of options and turns a list of arguments into a ParsedCommandLine, printing
// nothing itself. The table serves both directions: the help is laid out from it and the parser
// looks names up in it, so a new entry appears in both. A parse builds the help text, then walks
// the arguments once, gathering options, values and drives. Complaints go into `error` without
// ending the walk, so a caller has to look at `error` before it uses the rest.
const char* const kCommandLineDescription =
    "Names the audio CD in a drive: its CDDB and MusicBrainz disc IDs, and its titles from\n"
    "the cache, other tools' CDDB files, CDDB servers, MusicBrainz and the disc's CD-Text.\n"
    "Without options, opens the window; with only a DRIVE, opens it on that drive.";
const char* const kDriveArgumentName = "DRIVE";
const char* const kDriveArgumentDescription = "The drive, e.g. D: (default: the first drive).";
const char* const kDriveArgumentSyntax = "[DRIVE]";

// A non-empty valueName is what makes the parser take a value. ValueOf sends every option but
// Format to chooseText, so a third option with a value needs a field and a case of its own there.
// The list is built on the first call and lives until the program ends, which keeps the pointers
// FindOption hands out valid.
const std::vector<OptionSpec>& CommandLineOptionSpecs() {
  // Not Qt's own help option: its --help-all lists the options of a GUI
  // platform that the command line never loads.
  static const std::vector<OptionSpec> specs = {
      {Option::Help, {"h", "help"}, "Display this help.", ""},
      {Option::Version, {"v", "version"}, "Displays version information.", ""},
      {Option::DiscId,
       {"disc-id"},
       "Print the disc ID, the track count, the track offsets and the disc's length in "
       "seconds, as the query sends them.",
       ""},
      {Option::Lookup,
       {"lookup"},
       "Look the disc up (the cache, ~/.cddb, ~/.cddbslave, the CDDB servers, MusicBrainz, "
       "CD-Text) and print the titles.",
       ""},
      {Option::List,
       {"list"},
       "With --lookup: when a source has several matches, print them numbered and choose none.",
       ""},
      {Option::Choose,
       {"choose"},
       "With --lookup: of several matches take number N, as --list numbers them (default: 1).",
       "N"},
      {Option::Refresh,
       {"refresh"},
       "With --lookup: ask the sources even when an entry is kept for the disc, and keep the "
       "new answer in its place.",
       ""},
      {Option::MusicBrainzId, {"musicbrainz-id"}, "Print the disc's MusicBrainz disc ID.", ""},
      {Option::CdText, {"cd-text"}, "Print the disc's CD-Text, block by block.", ""},
      {Option::Submit,
       {"submit"},
       "Open the page that adds the disc to MusicBrainz in the browser (with CD-Text, a new "
       "release filled in from it) and print what was opened.",
       ""},
      {Option::Format,
       {"format"},
       "With --lookup, --disc-id, --musicbrainz-id or --cd-text: \"text\" (the default) or "
       "\"json\", one JSON document in UTF-8 whatever the locale.",
       "FORMAT"},
      {Option::Drives,
       {"drives"},
       "List the CD-ROM drives, one a line: its name, a tab, its device (or the TOC file of a "
       "virtual drive), a tab, and \"disc\" or \"no disc\".",
       ""},
  };
  return specs;
}

// `given` holds one element for each occurrence, so a repeated option is in it twice; only its
// presence counts here.
bool ParsedCommandLine::IsSet(Option option) const {
  return std::find(given.begin(), given.end(), option) != given.end();
}

namespace {

// Names are compared whole and case-sensitively, without their dashes: "--look" does not find
// "lookup", while "-h" and "--h" both find Help.
const OptionSpec* FindOption(const std::string& name) {
  for (const OptionSpec& spec : CommandLineOptionSpecs())
    if (std::find(spec.names.begin(), spec.names.end(), name) != spec.names.end()) return &spec;
  return nullptr;
}

// The words of an option as the help lists them: "-h, --help", "--choose <N>".
std::string OptionNamesText(const OptionSpec& spec) {
  std::string text;
  for (const std::string& name : spec.names)
    text += (text.empty() ? "" : ", ") + std::string(name.size() == 1 ? "-" : "--") + name;
  if (!spec.valueName.empty()) text += " <" + spec.valueName + ">";
  return text;
}

// One entry of the help: the names in a column `width` wide, the
// description beside it in lines of at most 79 characters, broken at
// spaces.
std::string HelpEntry(const std::string& names, std::size_t width, const std::string& description) {
  // What remains of 79 columns after the indent of two, the name column and one space: 58 for a
  // width of 18. The arithmetic is unsigned, so `width` must not exceed 76.
  const std::size_t max = 79 - (2 + width + 1);
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  // The "<=" gives an empty description one pass with an empty word. The last word sets `start` to
  // size + 1, which ends the loop.
  while (start <= description.size()) {
    std::size_t end = description.find(' ', start);
    if (end == std::string::npos) end = description.size();
    const std::string word = description.substr(start, end - start);
    // The 1 is the space that would join the word to the line. A word longer than `max` is not
    // split but gets a line to itself.
    if (!line.empty() && line.size() + 1 + word.size() > max) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  // The line still being filled is stored only here. It also means `lines` is never empty, so the
  // names are printed even without a description.
  lines.push_back(line);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string column = i == 0 ? names : "";
    // Pads the column, but would also cut a longer name, so `width` has to cover the widest one.
    // Lines after the first get blanks only.
    column.resize(width, ' ');
    text += "  " + column + " " + lines[i] + "\n";
  }
  return text;
}

} // namespace

std::string CommandLineHelpText(const std::string& program) {
  // DRIVE is listed in the same column as the options, so it takes part in the maximum. With this
  // table "--format <FORMAT>" is the widest at 17, and the column becomes 18.
  std::size_t width = std::string(kDriveArgumentName).size();
  for (const OptionSpec& spec : CommandLineOptionSpecs())
    width = std::max(width, OptionNamesText(spec).size());
  // Two spaces after the widest name, as Qt has it.
  ++width;
  std::string text = "Usage: " + program + " [options] " + kDriveArgumentSyntax + "\n" +
                     kCommandLineDescription + "\n\nOptions:\n";
  for (const OptionSpec& spec : CommandLineOptionSpecs())
    text += HelpEntry(OptionNamesText(spec), width, spec.description);
  text += "\nArguments:\n" + HelpEntry(kDriveArgumentName, width, kDriveArgumentDescription);
  return text;
}

ParsedCommandLine ParseArguments(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  // Filled before any argument is read, so the help is there even when the parse ends in a
  // complaint.
  parsed.helpText = CommandLineHelpText(arguments.empty() ? "brisko" : arguments.front());
  std::vector<std::string> unknown;
  // The value of `spec` given in `argument` after its name (at `assign`, an
  // "=", or npos), else in the next argument. A complaint when a value is
  // missing or not wanted; as QCommandLineParser, the last complaint stands.
  std::size_t i = 1;
  // Captures `i` by reference, because taking the next argument as a value must also keep the main
  // loop from reading it again.
  const auto takeValue = [&](const OptionSpec& spec, const std::string& argument,
                             std::size_t assign) {
    if (spec.valueName.empty()) {
      if (assign != std::string::npos)
        parsed.error = "Unexpected value after '" + argument.substr(0, assign) + "'.";
      return;
    }
    if (assign != std::string::npos) {
      // `assign` is the first "=", so later ones belong to the value. "--choose=" gives an empty
      // value without a complaint.
      parsed.ValueOf(spec.option) = argument.substr(assign + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken whatever it looks like: "--choose --list" sets chooseText to
      // "--list" and does not set List.
      parsed.ValueOf(spec.option) = arguments[++i];
    } else {
      parsed.error = "Missing value after '" + argument + "'.";
    }
  };
  bool positionalOnly = false;
  for (; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // After "--" even words with a leading dash, a second "--" included, are drives.
    if (positionalOnly || argument == "-" || !argument.starts_with('-')) {
      parsed.drives.push_back(argument);
    } else if (argument == "--") {
      positionalOnly = true;
    } else if (argument.starts_with("--")) {
      // For "--choose=3" the "=" is at 8, and 8 - 2 leaves the 6 letters of "choose". Without "=",
      // npos - 2 is still a huge count, and substr stops at the end.
      const std::string name = argument.substr(2, argument.find('=') - 2);
      const OptionSpec* spec = FindOption(name);
      if (spec == nullptr) {
        // Names are gathered so that one complaint can list them all. No value is skipped for
        // them: in "--foo 3" the 3 becomes a drive.
        unknown.push_back(name);
        continue;
      }
      parsed.given.push_back(spec->option);
      takeValue(*spec, argument, argument.find('='));
    } else {
      // "-hv": each letter an option; a letter that takes a value takes
      // the rest of the argument ("-c3", "-c=3") or the next one.
      const OptionSpec* lastSpec = nullptr;
      bool valueFound = false;
      for (std::size_t pos = 1; pos < argument.size(); ++pos) {
        const std::string name = argument.substr(pos, 1);
        // Overwritten by each letter, so after the loop it stands for the last letter read, and is
        // null when that one was unknown.
        lastSpec = FindOption(name);
        if (lastSpec == nullptr) {
          unknown.push_back(name);
          continue;
        }
        parsed.given.push_back(lastSpec->option);
        if (!lastSpec->valueName.empty()) {
          if (pos + 1 < argument.size()) {
            // Steps over the "=", so that "-c3" and "-c=3" would both give "3" for a letter that
            // takes a value.
            if (argument[pos + 1] == '=') ++pos;
            parsed.ValueOf(lastSpec->option) = argument.substr(pos + 1);
            valueFound = true;
          }
          break;
        }
        // Keeps the text after "=" from being read as more letters. For "-h=x" the loop stops at
        // "h", and takeValue then reports an unexpected value after '-h'.
        if (pos + 1 < argument.size() && argument[pos + 1] == '=') break;
      }
      // Reached with a flag as the last letter, where only an "=" matters, or with a value letter
      // that ends the argument and so needs the next one.
      if (!valueFound && lastSpec != nullptr) takeValue(*lastSpec, argument, argument.find('='));
    }
  }
  // A complaint about a value takes precedence; unknown names are reported only when there is
  // none.
  if (parsed.error.empty() && unknown.size() == 1) {
    parsed.error = "Unknown option '" + unknown.front() + "'.";
  } else if (parsed.error.empty() && unknown.size() > 1) {
    // An empty name ("--=x") is listed too, as an empty item.
    std::string names = unknown.front();
    for (std::size_t k = 1; k < unknown.size(); ++k) names += ", " + unknown[k];
    parsed.error = "Unknown options: " + names + ".";
  }
  return parsed;
}
