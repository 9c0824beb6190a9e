//===- platform/system/program_module.h - A part of the program loaded late -*- C++ -*-===//
//
// The program keeps its heavy parts (the window over Qt Widgets, the HTTPS
// transport over libcurl and its TLS library) in modules of its own, so that
// a command-line lookup that needs neither never loads them. A module is
// looked for beside the program as installed (BRISKO_MODULE_DIR, relative
// to the program's own folder), then by its bare name, which in the build
// tree the programs' run path finds.
//
// Once loaded, a module stays loaded until the process ends: the libraries
// it rests on (libcurl, OpenSSL, Qt) keep process-wide state that does not
// survive being unloaded. The handle is still owned and closed, which only
// drops the loader's count.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>

namespace brisko::platform {

class CProgramModule {
public:
  // Loads the module `fileName` ("brisko_window.so"); see Loaded().
  explicit CProgramModule(const char* fileName);
  ~CProgramModule();
  CProgramModule(const CProgramModule&) = delete;
  CProgramModule& operator=(const CProgramModule&) = delete;

  bool Loaded() const { return m_handle != nullptr; }
  // What the loader said when the module could not be loaded.
  const std::string& Error() const { return m_error; }

  // The address of the module's function `name`, or nullptr.
  void* Symbol(const char* name) const;

private:
  void* m_handle = nullptr;
  std::string m_error;
};

} // namespace brisko::platform
