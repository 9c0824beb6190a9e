//===- app/private_page.h - A page only the user reads ------------*- C++ -*-===//
#pragma once

#include <string>

// Writes `text` as the file `name` of the user's private folder for such
// pages, made if missing: on Linux $XDG_RUNTIME_DIR/brisko (mode 0700),
// else the cache folder's brisko (cache_settings.h); on Windows
// %LOCALAPPDATA%\brisko. The file is the user's alone (0600), replaced when
// there, never followed through a link. `path` gets its path; false with
// `error` set when it cannot be written.
bool WritePrivatePage(const std::string& name, const std::string& text, std::string& path, std::string& error);
