//===- tests/support/descriptors_win32.cpp - Open handles of the process --===//
//
// Windows has no descriptor table to list; the process's handles (which
// sockets, files and devices all are) serve the same checks: the count
// before and after an operation must match. GetProcessHandleCount gives
// it on Windows; Wine answers 0 there, so the handle values are probed
// instead (handles are multiples of 4, handed out from the lowest free).
//
//===----------------------------------------------------------------------===//
#include "tests/support/descriptors.h"

#include <windows.h>

#include <cstdint>

namespace brisko::test {

std::size_t OpenDescriptorCount() {
  DWORD count = 0;
  if (::GetProcessHandleCount(::GetCurrentProcess(), &count) && count != 0) return count;
  std::size_t probed = 0;
  for (std::uintptr_t value = 4; value < 0x10000; value += 4) {
    DWORD flags = 0;
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++probed;
  }
  return probed;
}

} // namespace brisko::test
