//===- tests/support/descriptors_win32.cpp - Open handles of the process --===//
//
// Windows has no descriptor table to list. What stands for the descriptors
// here are the process's handles of type "File", which files, devices and
// sockets all are; events and semaphores are left out, since the threads
// library makes those for a mutex on its first use and keeps them. The
// handle values are probed (they are multiples of 4, handed out from the
// lowest free), as GetProcessHandleCount counts every type and Wine
// answers it with 0.
//
//===----------------------------------------------------------------------===//
#include "tests/support/descriptors.h"

#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <cwchar>

namespace brisko::test {

namespace {

bool IsFileHandle(HANDLE handle) {
  union {
    PUBLIC_OBJECT_TYPE_INFORMATION info;
    char bytes[1024];
  } type{};
  ULONG length = 0;
  if (::NtQueryObject(handle, ObjectTypeInformation, &type, sizeof type, &length) < 0) return false;
  const UNICODE_STRING& name = type.info.TypeName;
  return name.Buffer != nullptr && name.Length == 4 * sizeof(wchar_t) &&
         std::wcsncmp(name.Buffer, L"File", 4) == 0;
}

} // namespace

std::size_t OpenDescriptorCount() {
  std::size_t count = 0;
  for (std::uintptr_t value = 4; value < 0x10000; value += 4) {
    const HANDLE handle = reinterpret_cast<HANDLE>(value);
    DWORD flags = 0;
    if (::GetHandleInformation(handle, &flags) && IsFileHandle(handle)) ++count;
  }
  return count;
}

} // namespace brisko::test
