//===- platform/system/utf8_path.h - A UTF-8 path as std::filesystem's -*- C++ -*-===//
//
// The program's paths are UTF-8 strings. On Windows std::filesystem keeps
// a path in UTF-16 and would take a narrow string (and give one back) in
// the ANSI code page, where a folder named outside it (a user's profile in
// another script) is not the folder meant, or a name cannot be given back
// at all: the turn goes through UTF-16 explicitly here. Elsewhere a path is
// its bytes.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <filesystem>
#include <string>

#ifdef _WIN32
#include "platform/system/wide_text.h"
#endif

namespace brisko::platform {

inline std::filesystem::path PathFromUtf8(const std::string& utf8) {
#ifdef _WIN32
  return std::filesystem::path{WideFromUtf8(utf8)};
#else
  return std::filesystem::path{utf8};
#endif
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
  return Utf8FromWide(path.native());
#else
  return path.native();
#endif
}

} // namespace brisko::platform
