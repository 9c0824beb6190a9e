//===- tests/lookup/lookup_environment.h - The variables a lookup reads -*- C++ -*-===//
//
// The settings a lookup runs with come from the user's settings file and
// the environment (BRISKO_SERVERS, the proxy variables). A test sets them
// through this object, which starts from a clean slate (an empty
// configuration directory of its own, no proxy variables, whatever the
// machine has, and an empty cache of entries of its own, so that no answer
// kept by an earlier test or by the machine's user is shown) and puts every
// variable back as it was when it goes.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace brisko::test {

class ScopedLookupEnvironment {
public:
  // XDG_CONFIG_HOME becomes `configHome` (the settings file is then
  // configHome/brisko/brisko.conf); the proxy variables and the BRISKO_
  // variables of the settings are unset.
  explicit ScopedLookupEnvironment(const std::filesystem::path& configHome) {
    Set("XDG_CONFIG_HOME", configHome.string());
    static int count = 0;
    m_cacheHome = std::filesystem::temp_directory_path() /
                  ("brisko-cache." + std::to_string(::getpid()) + "." + std::to_string(++count));
    Set("XDG_CACHE_HOME", m_cacheHome.string());
    for (const char* name : {"BRISKO_SERVERS", "BRISKO_SOURCES", "BRISKO_MUSICBRAINZ", "http_proxy",
                             "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"})
      Set(name, std::nullopt);
  }

  ~ScopedLookupEnvironment() {
    std::error_code ignored;
    std::filesystem::remove_all(m_cacheHome, ignored);
    for (const auto& [name, value] : m_saved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  // A configuration directory that does not exist, so no settings file.
  // Short on purpose: fontconfig, which the dialogs start, reads its user
  // configuration below XDG_CONFIG_HOME and leaks a buffer on long paths.
  static std::filesystem::path EmptyConfigHome() {
    return std::filesystem::temp_directory_path() /
           ("brisko-no-config." + std::to_string(::getpid()));
  }

  ScopedLookupEnvironment(const ScopedLookupEnvironment&) = delete;
  ScopedLookupEnvironment& operator=(const ScopedLookupEnvironment&) = delete;

  // Only the CDDB servers are asked, every time, as the tests of the CDDB
  // lookup want: no web service, no CD-Text, and no cache of entries (with
  // neither HOME nor XDG_CACHE_HOME there is none), since those tests look
  // the same disc up again and again.
  void AskOnlyCddb() {
    Set("BRISKO_SOURCES", "cddb");
    Set("HOME", std::nullopt);
    Set("XDG_CACHE_HOME", std::nullopt);
  }

  // Sets `name` to `value`, or unsets it; restored when the object goes.
  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (!m_saved.contains(name)) {
      const char* old = std::getenv(name.c_str());
      m_saved[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }

private:
  std::filesystem::path m_cacheHome;
  std::map<std::string, std::optional<std::string>> m_saved;
};

} // namespace brisko::test
