//===- app/main.cpp - Brisko's entry point -------------------------------===//
//
// With options, Brisko runs its command line, which needs no display;
// without, the dialog.
//
//===----------------------------------------------------------------------===//
#include "app/brisko_app.h"
#include "app/command_line.h"

int main(int argc, char* argv[]) {
  if (argc > 1) return RunCommandLine(argc, argv);
  return AfxWinMain(theApp, argc, argv);
}
