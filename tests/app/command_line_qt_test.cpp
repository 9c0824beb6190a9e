//===- tests/app/command_line_qt_test.cpp - Own parser against Qt's -------===//
//
// The Windows build parses its command line itself (ParseArguments); the
// Linux build with QCommandLineParser. Both must read every argument list
// alike and say the same: the same arguments go through both here, and
// their results and help texts must agree.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <QStringList>

#include <random>
#include <string>
#include <vector>

#include "app/settings/command_line_options.h"
#include "app/settings/command_line_qt_p.h"

namespace {

// Parses `arguments` (after the program's name) with both parsers and
// expects the same result.
void ExpectSameParse(const std::vector<std::string>& arguments) {
  std::string trace;
  std::vector<std::string> all = {"brisko"};
  QStringList qtArguments = {QStringLiteral("brisko")};
  for (const std::string& argument : arguments) {
    trace += " " + argument;
    all.push_back(argument);
    qtArguments << QString::fromStdString(argument);
  }
  SCOPED_TRACE("brisko" + trace);
  const ParsedCommandLine own = ParseArguments(all);
  const ParsedCommandLine qt = ParseArgumentsWithQt(qtArguments);
  EXPECT_EQ(own.error, qt.error);
  if (!qt.error.empty()) return;
  for (const OptionSpec& spec : CommandLineOptionSpecs())
    EXPECT_EQ(own.IsSet(spec.option), qt.IsSet(spec.option)) << spec.names.back();
  EXPECT_EQ(own.chooseText, qt.chooseText);
  EXPECT_EQ(own.drives, qt.drives);
}

TEST(CommandLineQtTest, TheOwnParserAgreesWithQtParser) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"D:"},
      {"--lookup", "D:"},
      {"--lookup", "--choose", "2"},
      {"--choose=3", "--lookup"},
      {"--choose=", "--lookup"},
      {"--choose", "--lookup"},
      {"--choose=1", "--choose", "4", "--lookup", "--choose=2"},
      {"-hv"},
      {"-vh", "--disc-id"},
      {"--h"},
      {"--v"},
      {"--disc-id", "-"},
      {"--lookup", "--", "--disc-id", "E:"},
      {"--", "--"},
      {"-", "--"},
      {"E:", "--cd-text", "F:"},
      {"--bogus"},
      {"--bogus=1"},
      {"--bogus", "-xh", "--lookup"},
      {"-disc-id"},
      {"--lookup", "--choose"},
      {"--bogus", "--choose"},
      {"--choose", "--bogus"},
      {"--lookup=yes"},
      {"--lookup=yes", "--choose"},
      {"--choose", "--lookup=yes"},
      {"-h=x"},
      {"-hx=y"},
      {"-=x"},
      {"---lookup"},
      {"--=x"},
      {"--LOOKUP"},
      {"--look"},
      {"--lookup", "--lookup", "D:"},
      {"--disc-id", "d:\\"},
      {"--refresh", "--list", "--musicbrainz-id"},
      {"--lookup", "\xE3\x83\x89\xE3\x83\xA9\xE3\x82\xA4\xE3\x83\x96"},
  };
  for (const std::vector<std::string>& arguments : cases) ExpectSameParse(arguments);
}

// Argument lists put together at random from the pieces that parsers get
// wrong: values after "=" and in the next argument, letters run together,
// unknown names, "--" and "-". A fixed seed, so that a failure repeats.
TEST(CommandLineQtTest, TheOwnParserAgreesWithQtParserOnMixedArguments) {
  const std::vector<std::string> pieces = {
      "--choose", "--choose=2", "--choose=", "-c", "-c3", "-hc", "-h", "-v", "-hv", "-vx",
      "-x=1", "-h=", "--lookup", "--lookup=", "--list", "--refresh", "--disc-id", "--cd-text",
      "--bogus", "--bogus=x", "--", "-", "---", "--=", "D:", "e", "3", "=",
  };
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::size_t> count(0, 5);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> arguments(count(random));
    for (std::string& argument : arguments) argument = pieces[piece(random)];
    ExpectSameParse(arguments);
    if (testing::Test::HasFailure()) break;
  }
}

// Qt's usage line names the program as the test was started; the rest of
// the help must be the same to the byte.
TEST(CommandLineQtTest, TheOwnHelpTextIsQtHelpText) {
  const std::string qt = ParseArgumentsWithQt({QStringLiteral("brisko")}).helpText;
  const std::string own = CommandLineHelpText("brisko");
  ASSERT_NE(qt.find('\n'), std::string::npos);
  EXPECT_EQ(own.substr(own.find('\n')), qt.substr(qt.find('\n')));
  EXPECT_TRUE(qt.starts_with("Usage: ")) << qt;
  EXPECT_TRUE(qt.substr(0, qt.find('\n')).ends_with(" [options] [DRIVE]")) << qt;
}

} // namespace
