//===- tests/app/command_line_table_test.cpp - Argument lists the parser read
//
// Argument lists the parser gets wrong most easily, with what it must make
// of each: the options set, the value of --choose, the drives, or its
// complaint to the word. The answers are what QCommandLineParser made of the
// same lists when the Linux build still parsed with it, so that the one
// parser of both systems reads every list as the Linux build did.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings/command_line_options.h"

namespace {

// Rows have no name here, since ExpectParse names a failing case by its arguments. The defaults
// let a row that expects a complaint end after the error.
struct TestCase {
  std::vector<std::string> arguments; // after the program's name
  std::string error;
  // In the order of CommandLineOptionSpecs, not that of the arguments: "--refresh --list
  // --musicbrainz-id" gives list, refresh, musicbrainz-id.
  std::vector<std::string> set = {}; // the long names of the options set
  std::string chooseText = {};
  std::vector<std::string> drives = {};
};

// Puts the program's name in front, parses, and compares everything that the result holds. With a
// complaint it compares the text alone and returns, so the remaining members of such a row are not
// looked at.
void ExpectParse(const TestCase& c) {
  std::string trace = "brisko";
  std::vector<std::string> all = {"brisko"};
  for (const std::string& argument : c.arguments) {
    trace += " " + argument;
    all.push_back(argument);
  }
  SCOPED_TRACE(trace);
  const ParsedCommandLine parsed = ParseArguments(all);
  EXPECT_EQ(parsed.error, c.error);
  if (!c.error.empty()) return;
  std::vector<std::string> set;
  // Asking for each option in turn gives a fixed order and names an option once however often it
  // was given: "--lookup --lookup" yields a single lookup. The last of an option's names is its
  // long one.
  for (const OptionSpec& spec : CommandLineOptionSpecs())
    if (parsed.IsSet(spec.option)) set.push_back(spec.names.back());
  EXPECT_EQ(set, c.set);
  EXPECT_EQ(parsed.chooseText, c.chooseText);
  EXPECT_EQ(parsed.drives, c.drives);
}

// These rows fix what counts as a drive. The first "--" ends the options and is dropped, and
// whatever follows is a drive, even a second "--". A lone "-" is a drive too. Text beyond ASCII
// has to come back byte for byte.
TEST(CommandLineTableTest, ArgumentListsParseAsTheLinuxBuildParsedThem) {
  // The place of "=" decides its meaning. Right after a single known letter it starts a value, so
  // "-h=x" has an unexpected one. After an unknown or a further letter it is read as a letter
  // itself: "-hx=y" complains of x, = and y, and "-=x" of = and x. After two dashes the name runs
  // up to "=", so "--=x" has an empty name and "---lookup" the name "-lookup". Names must match in
  // full and in case, hence the complaints about "--look" and "--LOOKUP".
  const TestCase cases[] = {
      {{}, "", {}, "", {}},
      {{"D:"}, "", {}, "", {"D:"}},
      {{"--lookup", "D:"}, "", {"lookup"}, "", {"D:"}},
      {{"--lookup", "--choose", "2"}, "", {"lookup", "choose"}, "2", {}},
      {{"--choose=3", "--lookup"}, "", {"lookup", "choose"}, "3", {}},
      {{"--choose=", "--lookup"}, "", {"lookup", "choose"}, "", {}},
      {{"--choose", "--lookup"}, "", {"choose"}, "--lookup", {}},
      {{"--choose=1", "--choose", "4", "--lookup", "--choose=2"}, "", {"lookup", "choose"}, "2", {}},
      {{"-hv"}, "", {"help", "version"}, "", {}},
      {{"-vh", "--disc-id"}, "", {"help", "version", "disc-id"}, "", {}},
      {{"--h"}, "", {"help"}, "", {}},
      {{"--v"}, "", {"version"}, "", {}},
      {{"--disc-id", "-"}, "", {"disc-id"}, "", {"-"}},
      {{"--lookup", "--", "--disc-id", "E:"}, "", {"lookup"}, "", {"--disc-id", "E:"}},
      {{"--", "--"}, "", {}, "", {"--"}},
      {{"-", "--"}, "", {}, "", {"-"}},
      {{"E:", "--cd-text", "F:"}, "", {"cd-text"}, "", {"E:", "F:"}},
      {{"--bogus"}, "Unknown option 'bogus'."},
      {{"--bogus=1"}, "Unknown option 'bogus'."},
      {{"--bogus", "-xh", "--lookup"}, "Unknown options: bogus, x."},
      {{"-disc-id"}, "Unknown options: d, i, s, c, -, i, d."},
      {{"--lookup", "--choose"}, "Missing value after '--choose'."},
      {{"--bogus", "--choose"}, "Missing value after '--choose'."},
      {{"--choose", "--bogus"}, "", {"choose"}, "--bogus", {}},
      {{"--lookup=yes"}, "Unexpected value after '--lookup'."},
      {{"--lookup=yes", "--choose"}, "Missing value after '--choose'."},
      {{"--choose", "--lookup=yes"}, "", {"choose"}, "--lookup=yes", {}},
      {{"-h=x"}, "Unexpected value after '-h'."},
      {{"-hx=y"}, "Unknown options: x, =, y."},
      {{"-=x"}, "Unknown options: =, x."},
      {{"---lookup"}, "Unknown option '-lookup'."},
      {{"--=x"}, "Unknown option ''."},
      {{"--LOOKUP"}, "Unknown option 'LOOKUP'."},
      {{"--look"}, "Unknown option 'look'."},
      {{"--lookup", "--lookup", "D:"}, "", {"lookup"}, "", {"D:"}},
      {{"--disc-id", "d:\\"}, "", {"disc-id"}, "", {"d:\\"}},
      {{"--refresh", "--list", "--musicbrainz-id"}, "", {"list", "refresh", "musicbrainz-id"}, "", {}},
      {{"--lookup", "\xE3" "\x83" "\x89" "\xE3" "\x83" "\xA9" "\xE3" "\x82" "\xA4" "\xE3" "\x83" "\x96" ""}, "", {"lookup"}, "", {"\xE3" "\x83" "\x89" "\xE3" "\x83" "\xA9" "\xE3" "\x82" "\xA4" "\xE3" "\x83" "\x96" ""}},
  };
  for (const TestCase& c : cases) ExpectParse(c);
}

// Lists put together at random (a fixed seed) from the pieces that parsers
// get wrong: values after "=" and in the next argument, letters run
// together, unknown names, "--" and "-".
TEST(CommandLineTableTest, MixedArgumentListsParseAsTheLinuxBuildParsedThem) {
  // With several faults in one list, a missing value is reported before an unexpected one, and
  // that before unknown names, wherever they stand. Of several unexpected values the last is
  // reported: "-h= --lookup=" names --lookup, the reverse order -h. Unknown names are listed in
  // order, repeats included, so three times bogus gives it three times, and the empty name of
  // "--=" shows as nothing after the comma. A "--" that follows "--choose" is its value and does
  // not end the options.
  const TestCase cases[] = {
      {{"-hv", "-c3"}, "Unknown options: c, 3."},
      {{"--", "-vx", "-vx", "--lookup=", "--choose="}, "", {}, "", {"-vx", "-vx", "--lookup=", "--choose="}},
      {{"--choose=", "e", "--cd-text", "--lookup=", "-h="}, "Unexpected value after '-h'."},
      {{"--choose", "--choose", "-vx", "--="}, "Unknown options: x, ."},
      {{"--bogus=x", "-vx", "--choose=", "--refresh"}, "Unknown options: bogus, x."},
      {{"D:", "--disc-id"}, "", {"disc-id"}, "", {"D:"}},
      {{"-h", "--list", "--choose", "--", "D:"}, "", {"help", "list", "choose"}, "--", {"D:"}},
      {{"-h=", "-", "--cd-text", "-v", "-x=1"}, "Unexpected value after '-h'."},
      {{"-hv", "--lookup="}, "Unexpected value after '--lookup'."},
      {{"-x=1", "e", "-c", "--bogus=x"}, "Unknown options: x, =, 1, c, bogus."},
      {{"--lookup=", "-c", "-hc"}, "Unexpected value after '--lookup'."},
      {{"-vx", "--cd-text", "3", "--choose=", "e"}, "Unknown option 'x'."},
      {{"3", "-vx", "--cd-text"}, "Unknown option 'x'."},
      {{"-hc", "-", "--choose=", "-v", "--bogus"}, "Unknown options: c, bogus."},
      {{"--bogus=x", "--list", "--list", "---", "--list"}, "Unknown options: bogus, -."},
      {{"-v", "--choose", "--choose", "---", "-c3"}, "Unknown options: -, c, 3."},
      {{"-v", "--bogus", "-h", "D:"}, "Unknown option 'bogus'."},
      {{"--bogus=x", "-c3", "--cd-text", "-vx", "-hv"}, "Unknown options: bogus, c, 3, x."},
      {{"D:", "--choose=", "-"}, "", {"choose"}, "", {"D:", "-"}},
      {{"--lookup", "--bogus=x", "--bogus", "--bogus=x"}, "Unknown options: bogus, bogus, bogus."},
      {{"--disc-id", "--choose"}, "Missing value after '--choose'."},
      {{"--choose=2", "--lookup", "--refresh", "--choose"}, "Missing value after '--choose'."},
      {{"--bogus", "3"}, "Unknown option 'bogus'."},
      {{"D:", "-c3"}, "Unknown options: c, 3."},
      {{"--lookup", "D:", "-v", "D:", "-"}, "", {"version", "lookup"}, "", {"D:", "D:", "-"}},
      {{"-c", "D:", "D:"}, "Unknown option 'c'."},
      {{"-hv", "-c3", "--list"}, "Unknown options: c, 3."},
      {{"--choose=", "-h=", "--lookup=", "--refresh", "---"}, "Unexpected value after '--lookup'."},
      {{"--bogus=x", "-hv"}, "Unknown option 'bogus'."},
      {{"--bogus", "--choose=", "--choose"}, "Missing value after '--choose'."},
      {{"-vx", "--choose=2"}, "Unknown option 'x'."},
      {{"--choose=", "-vx", "--bogus", "-h=", "e"}, "Unexpected value after '-h'."},
      {{"--refresh", "---", "--cd-text", "-hc", "--cd-text"}, "Unknown options: -, c."},
      {{"-h=", "D:", "--choose", "-x=1", "-hc"}, "Unexpected value after '-h'."},
      {{"-hv", "-hc", "-c", "--choose=", "-v"}, "Unknown options: c, c."},
      {{"-c", "--list", "-v", "--bogus", "--choose="}, "Unknown options: c, bogus."},
      {{"--lookup", "--choose=", "-", "--choose=2", "--lookup="}, "Unexpected value after '--lookup'."},
      {{"-c", "--bogus=x", "-c", "-x=1"}, "Unknown options: c, bogus, c, x, =, 1."},
      {{"--refresh", "-"}, "", {"refresh"}, "", {"-"}},
      {{"--", "-vx", "D:", "---", "--lookup="}, "", {}, "", {"-vx", "D:", "---", "--lookup="}},
  };
  // A mismatch does not stop the loop, so one run shows every list that is read differently.
  for (const TestCase& c : cases) ExpectParse(c);
}

} // namespace
