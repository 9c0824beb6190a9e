//===- platform/afx/report.cpp - A line for what the layer does not handle ===//
#include <cstdio>

#include "platform/afx/window_backend_p.h"

namespace brisko::afx {

void Report(const char* what, unsigned long long value) {
  std::fprintf(stderr, "brisko: dialog layer: unhandled %s (0x%llx)\n", what, value);
}

} // namespace brisko::afx
