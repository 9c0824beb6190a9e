//===- app/window_module_entry.cpp - The window's module -----------------===//
#include "app/dialogs/brisko_app.h"
#include "app/window_module.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int BriskoWindowMain(int argc, char* argv[]) {
  return AfxWinMain(theApp, argc, argv);
}

static_assert(std::is_same_v<decltype(&BriskoWindowMain), BriskoWindowMainFn>);
