//===- tests/platform/program_module_dlfcn_test.cpp - Modules loaded late -===//
#include "platform/system/program_module.h"

#include <gtest/gtest.h>

namespace {

using brisko::platform::CProgramModule;

TEST(ProgramModuleTest, AModuleThatIsNotThereSaysSoAndOffersNothing) {
  const CProgramModule module{"brisko_no_such_module.so"};
  EXPECT_FALSE(module.Loaded());
  EXPECT_NE(module.Error().find("brisko_no_such_module.so"), std::string::npos) << module.Error();
  EXPECT_EQ(module.Symbol("BriskoCurlTransportNew"), nullptr);
}

// A module is bound whole as it loads (every module is linked with BIND_NOW),
// so that one that cannot be bound fails there, with the loader's reason,
// and not at its first call of the missing function, in the middle of a run.
TEST(ProgramModuleTest, AModuleThatCannotBeBoundFailsToLoadAndNamesTheMissingFunction) {
  const CProgramModule module{"brisko_unresolved_test_module.so"};
  EXPECT_FALSE(module.Loaded());
  EXPECT_NE(module.Error().find("BriskoNoLibraryDefinesThis"), std::string::npos) << module.Error();
  EXPECT_EQ(module.Symbol("BriskoCallsTheUndefined"), nullptr);
}

// The build tree's programs find the modules through their run path, as the
// installed program finds them beside itself.
TEST(ProgramModuleTest, TheCurlModuleLoadsAndOffersItsEntryPointsOnly) {
  const CProgramModule module{"brisko_curl.so"};
  ASSERT_TRUE(module.Loaded()) << module.Error();
  EXPECT_NE(module.Symbol("BriskoCurlTransportNew"), nullptr);
  EXPECT_NE(module.Symbol("BriskoCurlUrlHost"), nullptr);
  EXPECT_NE(module.Symbol("BriskoCurlUrlHostAndPort"), nullptr);
  // What it holds besides stays its own.
  EXPECT_EQ(module.Symbol("_ZN19CCurlHttpsTransport3GetERK12HttpsRequest"), nullptr);
  // Loaded twice, it is the one module.
  const CProgramModule again{"brisko_curl.so"};
  EXPECT_EQ(again.Symbol("BriskoCurlUrlHost"), module.Symbol("BriskoCurlUrlHost"));
}

} // namespace
