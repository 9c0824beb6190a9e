//===- platform/system/program_module_dlfcn.cpp - A part of the program loaded late ===//
#include "platform/system/program_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace brisko::platform {

namespace {

// The folder of the running program, from the kernel's link to it.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program{path, static_cast<std::size_t>(length)};
  const std::size_t slash = program.rfind('/');
  return slash == std::string::npos ? std::string{} : program.substr(0, slash);
}

// RTLD_LAZY as a program's own start binds: a module and the libraries
// linked with BIND_NOW (ours, Qt's) are bound whole as they load whatever the
// flag, and the others the window brings (the X, GL, font and compression
// libraries) bind each function at its first call. RTLD_NOW would have the
// loader bind every function of those, used or not, before the window starts.
void* Open(const std::string& path) { return dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE); }

} // namespace

CProgramModule::CProgramModule(const char* fileName) {
  const std::string folder = ProgramFolder();
  if (!folder.empty()) m_handle = Open(folder + "/" BRISKO_MODULE_DIR "/" + fileName);
  if (m_handle == nullptr) m_handle = Open(fileName);
  if (m_handle == nullptr) {
    const char* error = dlerror();
    m_error = error != nullptr ? error : fileName;
  }
}

CProgramModule::~CProgramModule() {
  if (m_handle != nullptr) dlclose(m_handle);
}

void* CProgramModule::Symbol(const char* name) const {
  return m_handle != nullptr ? dlsym(m_handle, name) : nullptr;
}

} // namespace brisko::platform
