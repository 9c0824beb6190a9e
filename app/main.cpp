//===- app/main.cpp - Brisko's entry point -------------------------------===//
//
// With options, Brisko runs its command line, which needs no display;
// without, the dialog. A single argument that is not an option is the
// drive to open the window on, as a desktop passes it (Exec=brisko %u).
//
// On Windows the same code is two programs: brisko.exe, a window program
// that no console ever shows for (the Start menu's and Explorer's), and
// brisko.com, a console program beside it that a shell finds first for a
// bare `brisko`: it prints into the console or a redirection and returns
// the status, and hands a window over to brisko.exe.
//
// On Linux the window's code, and Qt Widgets with it, is loaded only here,
// when a window is to be shown (window_start.h).
//
//===----------------------------------------------------------------------===//
#include "app/command_line/command_line.h"
#include "app/console/console_output.h"
#include "app/window_start.h"

int main(int argc, char* argv[]) {
  const bool window = argc == 1 || (argc == 2 && argv[1][0] != '-');
  if (!window) {
    UseParentConsole();
    return RunCommandLine(argc, argv);
  }
  if (StartWindowProgram()) return 0;
  ReleaseOwnConsole();
  return RunWindow(argc, argv);
}
