//===- app/settings/settings_path_win32.cpp - Where the settings file lives on Windows
#include "app/settings/settings_store.h"

#include "platform/system/environment_variable.h"

#include <cctype>

std::string DefaultSettingsPath() {
  // A relative folder would put the file wherever the program was started.
  // Read in UTF-16: a profile folder outside the ANSI code page stays whole.
  const std::string appData = brisko::platform::EnvironmentVariable("APPDATA").value_or("");
  const bool driveRoot = appData.size() >= 3 &&
                         std::isalpha(static_cast<unsigned char>(appData[0])) != 0 &&
                         appData[1] == ':' && (appData[2] == '\\' || appData[2] == '/');
  const bool share = appData.starts_with("\\\\");
  if (!driveRoot && !share) return "";
  std::string path = appData;
  if (!path.ends_with('\\') && !path.ends_with('/')) path += '\\';
  return path + "brisko\\brisko.ini";
}
