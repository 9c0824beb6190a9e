//===- app/main.cpp - Brisko's entry point -------------------------------===//
//
// With options, Brisko runs its command line, which needs no display;
// without, the dialog. A single argument that is not an option is the
// drive to open the window on, as a desktop passes it (Exec=brisko %u).
//
//===----------------------------------------------------------------------===//
#include "app/brisko_app.h"
#include "app/command_line.h"

int main(int argc, char* argv[]) {
  const bool window = argc == 1 || (argc == 2 && argv[1][0] != '-');
  if (!window) return RunCommandLine(argc, argv);
  return AfxWinMain(theApp, argc, argv);
}
