//===- tests/cache/cache_settings_test.cpp --------------------------------===//
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "cache/cache_settings.h"

namespace {

// Checks how the cache and CDDB folders are derived from environment variables. The table tests
// pass the values straight to the folder functions as arguments, so they leave the process
// environment alone and the Windows rules are checked on every platform. The tests of
// DefaultCacheSettings change the real environment through ScopedVariable, which must be in place
// before the call and restores the old value when its scope ends.
TEST(CacheSettings, FoldersFollowXdgCacheHomeThenHome) {
  struct TestCase {
    const char* xdgCacheHome; // nullptr: unset
    const char* home;
    const char* folder;
    const char* cddbFolder;
  };
  // The CDDB folder depends on HOME alone: with XDG_CACHE_HOME set and HOME unset, the cache has a
  // folder but the CDDB folder is empty.
  const TestCase cases[] = {
      {"/var/tmp/c", "/home/me", "/var/tmp/c/brisko", "/home/me/.cddb"},
      {nullptr, "/home/me", "/home/me/.cache/brisko", "/home/me/.cddb"},
      {"", "/home/me", "/home/me/.cache/brisko", "/home/me/.cddb"},
      // A relative XDG_CACHE_HOME is invalid and ignored.
      {"relative/c", "/home/me", "/home/me/.cache/brisko", "/home/me/.cddb"},
      {"/var/tmp/c", nullptr, "/var/tmp/c/brisko", ""},
      // No HOME and no XDG_CACHE_HOME: no cache at all.
      {nullptr, nullptr, "", ""},
      {"", "", "", ""},
      {"relative/c", nullptr, "", ""},
  };
  for (const TestCase& c : cases) {
    // A null pointer must not reach std::string, so unset values are replaced by a label here.
    SCOPED_TRACE(std::string{"XDG_CACHE_HOME="} + (c.xdgCacheHome ? c.xdgCacheHome : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(CacheFolderFor(c.xdgCacheHome, c.home), c.folder);
    EXPECT_EQ(CddbFolderFor(c.home), c.cddbFolder);
  }
}

// Sets or unsets a variable for one test and puts it back.
class ScopedVariable {
public:
  ScopedVariable(const char* name, const char* value) : m_name{name} {
    // The old value is copied before Set runs, because changing the environment may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) m_old = old;
    Set(name, value);
  }
  ~ScopedVariable() { Set(m_name, m_old ? m_old->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
  static void Set(const char* name, const char* value) {
#ifdef _WIN32
    // An empty value removes the variable there.
    _putenv_s(name, value != nullptr ? value : "");
#else
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
#endif
  }

  // Only the pointer is kept, so the name must outlive this object; string literals do.
  const char* m_name;
  // Empty means the variable was unset, which the destructor restores by removing it.
  std::optional<std::string> m_old;
};

TEST(CacheSettings, TheWindowsFolderIsBelowAnAbsoluteLocalAppData) {
  struct TestCase {
    const char* localAppData;
    const char* folder;
  };
  // "C:AppData" depends on the current folder of drive C and "\AppData" on the current drive, so
  // neither counts as absolute.
  const TestCase cases[] = {
      {"C:\\Users\\me\\AppData\\Local", "C:\\Users\\me\\AppData\\Local\\brisko\\cache"},
      {"d:/profiles/me", "d:/profiles/me\\brisko\\cache"},
      {"\\\\server\\me", "\\\\server\\me\\brisko\\cache"},
      // Unset, empty or relative: no cache, rather than one below the current folder.
      {nullptr, ""},
      {"", ""},
      {"AppData\\Local", ""},
      {"C:AppData", ""},
      {"\\AppData", ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.localAppData != nullptr ? c.localAppData : "(unset)");
    EXPECT_EQ(WindowsCacheFolderFor(c.localAppData), c.folder);
  }
}

#ifdef _WIN32
TEST(CacheSettings, DefaultsAreOnWithTheFolderFromLocalAppDataAndNoCddbFolder) {
  {
    ScopedVariable local{"LOCALAPPDATA", "C:\\Users\\me\\AppData\\Local"};
    // HOME is set to show that it yields no CDDB folder here.
    ScopedVariable home{"HOME", "C:\\Users\\me"};
    const CacheSettings settings = DefaultCacheSettings();
    EXPECT_TRUE(settings.enabled);
    EXPECT_EQ(settings.folder, "C:\\Users\\me\\AppData\\Local\\brisko\\cache");
    EXPECT_EQ(settings.cddbFolder, "");
  }
  // The block above has already restored its variables, so this starts from the original
  // environment.
  ScopedVariable local{"LOCALAPPDATA", nullptr};
  const CacheSettings settings = DefaultCacheSettings();
  EXPECT_EQ(settings.folder, "");
}
#else
TEST(CacheSettings, DefaultsAreOnWithFoldersFromTheEnvironment) {
  {
    ScopedVariable xdg{"XDG_CACHE_HOME", nullptr};
    ScopedVariable home{"HOME", "/home/me"};
    const CacheSettings settings = DefaultCacheSettings();
    EXPECT_TRUE(settings.enabled);
    EXPECT_TRUE(settings.readCddbDir);
    EXPECT_EQ(settings.folder, "/home/me/.cache/brisko");
    EXPECT_EQ(settings.cddbFolder, "/home/me/.cddb");
  }
  ScopedVariable xdg{"XDG_CACHE_HOME", nullptr};
  ScopedVariable home{"HOME", nullptr};
  const CacheSettings settings = DefaultCacheSettings();
  EXPECT_EQ(settings.folder, "");
  EXPECT_EQ(settings.cddbFolder, "");
}
#endif

} // namespace
