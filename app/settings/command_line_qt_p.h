//===- app/settings/command_line_qt_p.h - The command line through Qt ----*- C++ -*-===//
#pragma once

#include <QStringList>

#include "app/settings/command_line_options.h"

// QCommandLineParser's parse of `arguments` for CommandLineOptionSpecs().
// Its help text names the program as QCoreApplication::arguments() does.
ParsedCommandLine ParseArgumentsWithQt(const QStringList& arguments);
