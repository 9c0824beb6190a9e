//===- app/url_opener.h - The desktop's browser ------------------*- C++ -*-===//
#pragma once

#include <string>

// Opens `target` (a URL or a local file's path) in the desktop's browser:
// on Linux the commands of $BROWSER in turn (a ':'-separated list, "%s" in a
// command replaced by the target, else the target added as its last
// argument) until one succeeds, else xdg-open; on Windows ShellExecuteW's
// "open". False with `error` set when nothing could open it.
bool OpenInBrowser(const std::string& target, std::string& error);
