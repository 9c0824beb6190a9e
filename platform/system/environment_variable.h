//===- platform/system/environment_variable.h - The environment in UTF-8 -*- C++ -*-===//
//
// Windows keeps the environment in UTF-16; its A functions (and getenv)
// give the ANSI code page's bytes, in which a folder named outside that
// code page (the profile of a user whose name is Chinese under code page
// 932) loses its characters to "?". The program reads the variables it
// needs with the W function and keeps them as UTF-8.
//
//===----------------------------------------------------------------------===//
#pragma once

#ifdef _WIN32

#include <optional>
#include <string>

namespace brisko::platform {

// The value of the variable `name` (ASCII) as UTF-8; nullopt when it is
// not set, empty when it is set to nothing.
std::optional<std::string> EnvironmentVariable(const char* name);

} // namespace brisko::platform

#endif // _WIN32
