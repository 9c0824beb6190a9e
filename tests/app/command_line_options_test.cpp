//===- tests/app/command_line_options_test.cpp - The own option parser ----===//
//
// ParseArguments, the one option parser, on its own: what it takes from
// each form of argument, its complaints, and its help text.
// (command_line_table_test.cpp holds it to the Linux build's former reading
// of many more argument lists.)
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/settings/command_line_options.h"

namespace {

// The members after the error have defaults, so a row that expects a complaint can stop at its
// text.
struct TestCase {
  const char* name;
  std::vector<std::string> arguments; // after the program's name
  // The whole complaint, compared to the letter. Empty means that the arguments must parse, and
  // only then do the members below count.
  std::string error;
  // Must be complete: an option that the parser sets but the row leaves out fails the case.
  std::vector<Option> set = {};
  std::string chooseText = {};
  std::vector<std::string> drives = {};
};

TEST(CommandLineOptionsTest, EachFormOfArgumentParsesAsQtParsesIt) {
  // After a single dash each character is a letter of its own, so "-disc-id" complains of seven,
  // the inner dash included and the repeated letters named again. Known letters drop out of the
  // complaint: of "-xh" only x is named, beside the earlier bogus. After two dashes the rest is
  // one name, even when it is a single letter as in "--h". An option that takes a value takes the
  // next argument whatever it looks like, so "--choose --lookup" sets Choose to "--lookup" and
  // leaves Lookup unset.
  const TestCase cases[] = {
      {"a long option and a drive", {"--lookup", "D:"}, "", {Option::Lookup}, "", {"D:"}},
      {"a value in the next argument", {"--lookup", "--choose", "2"}, "",
       {Option::Lookup, Option::Choose}, "2", {}},
      {"a value after =", {"--choose=3", "--lookup"}, "", {Option::Lookup, Option::Choose}, "3", {}},
      {"an empty value after =", {"--choose=", "--lookup"}, "",
       {Option::Lookup, Option::Choose}, "", {}},
      {"the next argument is the value even when it looks like an option",
       {"--choose", "--lookup"}, "", {Option::Choose}, "--lookup", {}},
      {"the last value stands", {"--choose=1", "--choose", "4"}, "", {Option::Choose}, "4", {}},
      {"compacted short options", {"-hv"}, "", {Option::Help, Option::Version}, "", {}},
      {"a one-letter name after two dashes", {"--h"}, "", {Option::Help}, "", {}},
      {"\"-\" is an argument", {"--disc-id", "-"}, "", {Option::DiscId}, "", {"-"}},
      {"\"--\" ends the options", {"--lookup", "--", "--disc-id", "E:"}, "", {Option::Lookup}, "",
       {"--disc-id", "E:"}},
      {"options after a drive", {"E:", "--cd-text"}, "", {Option::CdText}, "", {"E:"}},
      {"an unknown option", {"--bogus"}, "Unknown option 'bogus'."},
      {"an unknown option with a value", {"--bogus=1"}, "Unknown option 'bogus'."},
      {"several unknown options", {"--bogus", "-xh", "--lookup"}, "Unknown options: bogus, x."},
      {"unknown short options are letters", {"-disc-id"},
       "Unknown options: d, i, s, c, -, i, d."},
      {"a missing value", {"--lookup", "--choose"}, "Missing value after '--choose'."},
      {"a missing value wins over an unknown option", {"--bogus", "--choose"},
       "Missing value after '--choose'."},
      {"a value where none goes", {"--lookup=yes"}, "Unexpected value after '--lookup'."},
      {"a value after a short option", {"-h=x"}, "Unexpected value after '-h'."},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The parser takes the first element for the program's name and does not read it as a drive or
    // an option, so each list needs one in front.
    std::vector<std::string> arguments = {"brisko"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ParsedCommandLine parsed = ParseArguments(arguments);
    EXPECT_EQ(parsed.error, c.error);
    // With a complaint only its text is compared; the test makes no demand on what the other
    // members then hold.
    if (!c.error.empty()) continue;
    // Walks the parser's own option table and not the row's list, so options set by mistake are
    // caught as well as those that are missing. An option added to the table is covered without a
    // change here.
    for (const OptionSpec& spec : CommandLineOptionSpecs()) {
      const bool expected =
          std::find(c.set.begin(), c.set.end(), spec.option) != c.set.end();
      EXPECT_EQ(parsed.IsSet(spec.option), expected) << spec.names.back();
    }
    EXPECT_EQ(parsed.chooseText, c.chooseText);
    EXPECT_EQ(parsed.drives, c.drives);
  }
}

// As QCommandLineParser lays it out: names in a column as wide as the
// widest, descriptions broken at spaces before column 80.
TEST(CommandLineOptionsTest, TheHelpTextIsLaidOutAsQtLaysItOut) {
  // The widest name, "--format <FORMAT>", has 17 characters; with two spaces before and two after,
  // descriptions start after 21 characters, and so does the one for DRIVE. A longer option name
  // would therefore shift every description and could break its lines elsewhere. The paragraph
  // under the usage line is not held to column 80: its first line has 85 characters.
  const std::string help = CommandLineHelpText("brisko.exe");
  EXPECT_EQ(help,
            "Usage: brisko.exe [options] [DRIVE]\n"
            "Names the audio CD in a drive: its CDDB and MusicBrainz disc IDs, and its titles from\n"
            "the cache, other tools' CDDB files, CDDB servers, MusicBrainz and the disc's CD-Text.\n"
            "Without options, opens the window; with only a DRIVE, opens it on that drive.\n"
            "\n"
            "Options:\n"
            "  -h, --help         Display this help.\n"
            "  -v, --version      Displays version information.\n"
            "  --disc-id          Print the disc ID, the track count, the track offsets and\n"
            "                     the disc's length in seconds, as the query sends them.\n"
            "  --lookup           Look the disc up (the cache, ~/.cddb, ~/.cddbslave, the\n"
            "                     CDDB servers, MusicBrainz, CD-Text) and print the titles.\n"
            "  --list             With --lookup: when a source has several matches, print\n"
            "                     them numbered and choose none.\n"
            "  --choose <N>       With --lookup: of several matches take number N, as --list\n"
            "                     numbers them (default: 1).\n"
            "  --refresh          With --lookup: ask the sources even when an entry is kept\n"
            "                     for the disc, and keep the new answer in its place.\n"
            "  --musicbrainz-id   Print the disc's MusicBrainz disc ID.\n"
            "  --cd-text          Print the disc's CD-Text, block by block.\n"
            "  --submit           Open the page that adds the disc to MusicBrainz in the\n"
            "                     browser (with CD-Text, a new release filled in from it)\n"
            "                     and print what was opened.\n"
            "  --format <FORMAT>  With --lookup, --disc-id, --musicbrainz-id or --cd-text:\n"
            "                     \"text\" (the default) or \"json\", one JSON document in UTF-8\n"
            "                     whatever the locale.\n"
            "  --drives           List the CD-ROM drives, one a line: its name, a tab, its\n"
            "                     device (or the TOC file of a virtual drive), a tab, and\n"
            "                     \"disc\" or \"no disc\".\n"
            "\n"
            "Arguments:\n"
            "  DRIVE              The drive, e.g. D: (default: the first drive).\n");
  // The parse result carries the same text, with the program's name taken from the first argument
  // as it stands, extension included. This keeps the two ways to the help text from drifting
  // apart.
  EXPECT_EQ(ParseArguments({"brisko.exe", "--help"}).helpText, help);
}

} // namespace
