//===- tests/platform/unresolved_module.cpp - A module that cannot be bound -===//
//
// For the loader's test (program_module_dlfcn_test.cpp): a module calling a
// function that no library defines, as a module built against a newer
// library than the one installed would.
//
//===----------------------------------------------------------------------===//
extern "C" void BriskoNoLibraryDefinesThis();

extern "C" __attribute__((visibility("default"))) void BriskoCallsTheUndefined() { BriskoNoLibraryDefinesThis(); }
