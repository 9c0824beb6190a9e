//===- app/window_start.h - The window, started from main ----------*- C++ -*-===//
//
// Runs the dialog as the program's window and gives its exit status. On
// Linux the window lives in a module (brisko_window.so, window_module.h),
// loaded here and nowhere else; on Windows it is part of the executable.
//
//===----------------------------------------------------------------------===//
#pragma once

int RunWindow(int argc, char* argv[]);
