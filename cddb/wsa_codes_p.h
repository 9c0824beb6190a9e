//===- cddb/wsa_codes_p.h - Windows Sockets codes the commands set -*- C++ -*-===//
//
// TEMPORARY: the two Windows Sockets error codes the commands leave in the
// thread's last error, until the socket stand-in (platform/winsock/) that
// defines them is merged; then this header goes and the commands include
// the stand-in's.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "platform/system/windows_types.h"

#ifndef WSAEINVAL
inline constexpr DWORD WSAEINVAL = 10022;
#endif
#ifndef WSAEPROTONOSUPPORT
inline constexpr DWORD WSAEPROTONOSUPPORT = 10043;
#endif
