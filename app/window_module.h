//===- app/window_module.h - What the window's module offers ------*- C++ -*-===//
//
// The one entry point of brisko_window.so: the window's whole run, as
// AfxWinMain runs it, on the arguments main was given.
//
//===----------------------------------------------------------------------===//
#pragma once

#define BRISKO_WINDOW_MODULE "brisko_window.so"

using BriskoWindowMainFn = int (*)(int argc, char* argv[]);
#define BRISKO_WINDOW_MAIN "BriskoWindowMain"
