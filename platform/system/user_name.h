//===- platform/system/user_name.h - Account name ----------------*- C++ -*-===//
//
// Stand-in for GetUserNameA: the name of the account the process runs as,
// read from the account database (getpwuid_r on the real user id), not from
// environment variables that anyone can set. On Windows it is the
// system's own.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "platform/system/windows_types.h"

#ifndef _WIN32
// On Windows GetUserNameA and the codes are the system's own (advapi32).

// GetUserNameA: copies the user name and its terminating NUL into `buffer`
// and stores the count of bytes written, NUL included, in *size. Fails
// (FALSE, last error ERROR_INSUFFICIENT_BUFFER and *size set to the size
// needed) when the buffer is too small; fails with ERROR_NONE_MAPPED when
// the account database has no entry. The buffer is untouched on failure.
BOOL GetUserNameA(char* buffer, DWORD* size);

inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_NONE_MAPPED = 1332;

#endif // _WIN32
