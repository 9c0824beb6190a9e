//===- platform/system/last_error_posix.cpp - Thread's last error --------===//
//
// One thread-local slot; nothing of the host is involved.
//
//===----------------------------------------------------------------------===//
#include "platform/system/last_error.h"

namespace {
thread_local DWORD t_lastError = 0;
}

void SetLastError(DWORD code) { t_lastError = code; }

DWORD GetLastError() { return t_lastError; }
