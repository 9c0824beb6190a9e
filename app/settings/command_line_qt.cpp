//===- app/settings/command_line_qt.cpp - The command line through Qt --------------===//
//
// On Linux the arguments are parsed by QCommandLineParser on a
// QCoreApplication, which needs no display, and which decodes the
// arguments from the locale's encoding.
//
//===----------------------------------------------------------------------===//
#include "app/settings/command_line_qt_p.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>

#include "platform/afx/resources.h"

namespace {

QString FromText(const std::string& text) { return QString::fromStdString(text); }

} // namespace

ParsedCommandLine ParseArgumentsWithQt(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(FromText(kCommandLineDescription));
  std::vector<std::pair<Option, QCommandLineOption>> options;
  for (const OptionSpec& spec : CommandLineOptionSpecs()) {
    QStringList names;
    for (const std::string& name : spec.names) names << FromText(name);
    QCommandLineOption option(names, FromText(spec.description), FromText(spec.valueName));
    parser.addOption(option);
    options.emplace_back(spec.option, option);
  }
  parser.addPositionalArgument(FromText(kDriveArgumentName), FromText(kDriveArgumentDescription),
                               FromText(kDriveArgumentSyntax));

  ParsedCommandLine parsed;
  parsed.helpText = parser.helpText().toStdString();
  if (!parser.parse(arguments)) {
    parsed.error = parser.errorText().toStdString();
    return parsed;
  }
  for (const auto& [option, qtOption] : options) {
    if (!parser.isSet(qtOption)) continue;
    parsed.given.push_back(option);
    if (option == Option::Choose) parsed.chooseText = parser.value(qtOption).toStdString();
  }
  for (const QString& argument : parser.positionalArguments())
    parsed.drives.push_back(argument.toStdString());
  return parsed;
}

int ParseCommandLine(int argc, char* argv[], int (*run)(const ParsedCommandLine& parsed)) {
  // A reader that went away (`brisko --lookup | head -0`) is a failed
  // write with EPIPE, reported as one, rather than a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("brisko"));
  QCoreApplication::setApplicationVersion(QString::fromStdString(AfxProductVersionText()));
  return run(ParseArgumentsWithQt(QCoreApplication::arguments()));
}
