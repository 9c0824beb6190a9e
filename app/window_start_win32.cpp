//===- app/window_start_win32.cpp - The window, in the executable --------===//
#include "app/window_start.h"

#include "app/dialogs/brisko_app.h"

int RunWindow(int argc, char* argv[]) { return AfxWinMain(theApp, argc, argv); }
