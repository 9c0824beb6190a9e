//===- app/main.cpp - Brisko's entry point -------------------------------===//
//
// With options, Brisko runs its command line, which needs no display;
// without, the dialog. A single argument that is not an option is the
// drive to open the window on, as a desktop passes it (Exec=brisko %u).
//
// On Windows brisko.exe is a console program, so that `brisko --lookup`
// prints into the console it was started from and its output can be
// redirected. Started from the Start menu, it gets a console of its own,
// which it gives up before the window opens (it may show for a moment).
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
  if (!window) return RunCommandLine(argc, argv);
  ReleaseOwnConsole();
  return RunWindow(argc, argv);
}
