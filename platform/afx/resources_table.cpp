//===- platform/afx/resources_table.cpp - The resource table without a window ===//
//
// What the program reads from its resource table (AfxGetResourceModule)
// with no window and no Qt: the command line's `--version`.
//
//===----------------------------------------------------------------------===//
#include "platform/afx/resources.h"

std::string AfxProductVersionText() {
  const AfxVersionInfo* version = AfxGetResourceModule().version;
  if (version == nullptr) return {};
  const WORD* part = version->productVersion;
  return std::to_string(part[0]) + "." + std::to_string(part[1]) + "." +
         std::to_string(part[2]) + "." + std::to_string(part[3]);
}

