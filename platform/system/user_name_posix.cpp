//===- platform/system/user_name_posix.cpp - Account name ----------------===//
#include "platform/system/user_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/system/last_error.h"

// Looks up the real user's account entry through a scratch buffer that grows on demand, and writes
// to the caller's buffer only once the whole name fits.
BOOL GetUserNameA(char* buffer, DWORD* size) {
  if (size == nullptr) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no limit to give; the size is only a starting guess.
  std::vector<char> scratch(hint > 0 ? static_cast<std::size_t>(hint) : 4096u);
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found) == ERANGE)
    scratch.resize(scratch.size() * 2);
  // Lookup errors other than ERANGE also leave found null and end here.
  if (found == nullptr || found->pw_name == nullptr) {
    SetLastError(ERROR_NONE_MAPPED);
    return FALSE;
  }
  const std::size_t needed = std::strlen(found->pw_name) + 1;
  // For "anna" needed is 5, so a *size of 4 fails and becomes 5.
  if (buffer == nullptr || needed > *size) {
    *size = static_cast<DWORD>(needed);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, found->pw_name, needed);
  *size = static_cast<DWORD>(needed);
  return TRUE;
}
