//===- platform/system/windows_types.h - Basic Windows types -----*- C++ -*-===//
//
// Stand-in for the handful of basic types and constants of the Windows
// headers that the program's own code is written in (BOOL, DWORD, TRUE...).
// Only the names Brisko uses are here; they carry the same widths as on the
// original platform so that 32-bit arithmetic (tick differences, disc IDs)
// wraps the same way. On Windows this header is <windows.h>.
//
//===----------------------------------------------------------------------===//
#pragma once

#ifdef _WIN32
// On Windows the names are the system's own.
#include <windows.h>
#else

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using LPSTR = char*;
using LPCSTR = const char*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#endif // _WIN32
