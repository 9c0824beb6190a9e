//===- cache/cache_file_p.h - The cache's folders and files -----*- C++ -*-===//
//
// What the entry cache asks of the file system, apart from reading.
// Failures leave a text for the user in `problem` (the path and why).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>

// Creates `folder` and any missing folder above it, for this user only
// where the system has such modes (0700 on Linux). True when it is a
// folder now.
bool MakeCacheFolder(const std::string& folder, std::string& problem);

// Writes `text` to `path` through a temporary file in the same folder,
// flushed to disc and then renamed over `path`, so that a reader sees the
// old file or the new one, never a part.
bool WriteCacheFile(const std::string& path, const std::string& text, std::string& problem);

// Removes the file at `path`; true also when there was none. `problem`
// holds only the reason.
bool RemoveCacheFile(const std::string& path, std::string& problem);
