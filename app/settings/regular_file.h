//===- app/settings/regular_file.h - Whether a path names a file to read --*- C++ -*-===//
//
// A file the program reads at start (its settings) must be a regular file of
// reasonable size. Anything else is refused before it is opened for reading:
// a FIFO would block the reader until some writer comes, a device may act
// on being opened, a directory or a link loop is no file at all. The check
// follows links, as opening the path would.
//
// It cannot hold the path still: a file swapped for a FIFO between this
// check and the reader's own open still blocks the reader. A settings path
// lies in the user's own configuration directory, where only the user can
// swap files.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>

struct RegularFileCheck {
  enum Result { kReadable, kMissing, kRefused };
  Result result = kReadable;
  // For kRefused: why, in the system's words where it has them
  // (strerror), else "not a regular file (a FIFO)", "larger than 1 MiB
  // (N bytes)".
  std::string reason;
};

// Looks at `path` (stat, then an open that neither blocks nor takes a
// terminal, and fstat): kMissing when it does not exist ("no such file",
// a dangling link included), kRefused when it is not a regular file, is
// larger than `maxBytes`, or cannot be looked at or opened for any other
// reason (a folder that cannot be searched, a link loop, a file that
// cannot be read).
RegularFileCheck CheckRegularFile(const std::string& path, long long maxBytes);

// Whether users other than the owner may read `path` (its group or others
// have read permission). Always false on Windows, where a file's readers
// are set by its access control list, and a file under the user's profile
// is the user's alone unless the user changed that.
bool OthersMayRead(const std::string& path);
