//===- tests/support/test_directory.h - A directory of one test's own -*- C++ -*-===//
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace brisko::test {

// An empty directory for the running test, named after `prefix`, the process
// and the test, so that tests running side by side never share one. Whatever
// an earlier run left there is removed first; the fixture removes it at the end.
inline std::filesystem::path FreshTestDirectory(const std::string& prefix) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (prefix + "_" + std::to_string(::getpid()) + "_" +
       testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

} // namespace brisko::test
