//===- app/window_start_module.cpp - The window, from its module ---------===//
//
// The module stays loaded until the process ends: Qt's exit handlers run
// after main returns.
//
//===----------------------------------------------------------------------===//
#include "app/window_start.h"

#include <cstdio>

#include "app/window_module.h"
#include "platform/system/program_module.h"

int RunWindow(int argc, char* argv[]) {
  const brisko::platform::CProgramModule module{BRISKO_WINDOW_MODULE};
  auto windowMain = reinterpret_cast<BriskoWindowMainFn>(module.Symbol(BRISKO_WINDOW_MAIN));
  if (windowMain == nullptr) {
    std::fprintf(stderr, "brisko: the window cannot be shown: %s\n",
                 module.Loaded() ? BRISKO_WINDOW_MAIN " is missing" : module.Error().c_str());
    return 1;
  }
  return windowMain(argc, argv);
}
