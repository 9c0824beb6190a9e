//===- platform/system/last_error.h - Thread's last error --------*- C++ -*-===//
//
// Stand-in for the Windows per-thread last-error value. SetLastError and
// WSASetLastError write the same thread-local slot, as they do on Windows,
// so a Windows Sockets code left by a socket call is what GetLastError reads.
// On Windows they are the system's own.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "platform/system/windows_types.h"

#ifdef _WIN32
#include <string>

namespace brisko::platform {

// The system's text for `code` (FormatMessageW, in UTF-8)
// without the line end it comes with; "error CODE" when it has none.
std::string SystemMessage(DWORD code);

} // namespace brisko::platform
#endif // _WIN32

#ifndef _WIN32
// On Windows both are the system's own (<windows.h>).

// SetLastError: sets the calling thread's last-error value.
void SetLastError(DWORD code);

// GetLastError: the calling thread's last-error value (0 in a new thread).
DWORD GetLastError();

#endif // _WIN32
