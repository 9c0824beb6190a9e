//===- app/settings/settings_path_posix.cpp - Where the settings file lives on Linux ===//
#include "app/settings/settings_store.h"

#include <cstdlib>

std::string DefaultSettingsPath() {
  // Relative directories are invalid there and to be ignored; without
  // either there is no settings file (not one below "/" or the current
  // directory).
  const auto environment = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
  };
  const std::string xdg = environment("XDG_CONFIG_HOME");
  if (xdg.starts_with('/')) return xdg + "/brisko/brisko.conf";
  const std::string home = environment("HOME");
  if (home.starts_with('/')) return home + "/.config/brisko/brisko.conf";
  return "";
}
