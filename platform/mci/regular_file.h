//===- platform/mci/regular_file.h - Reading a virtual drive's files -*- C++ -*-===//
//
// A virtual drive's files (its TOC file, the CD-Text beside it) are read
// whole, but only when they are regular files and only up to a bound: a
// FIFO or device could hang the open or never end, and a huge file is no
// disc description.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <string>

namespace brisko::platform {

struct RegularFileRead {
  enum class Outcome {
    kRead,       // `bytes` holds the file, or its first `maxBytes` bytes
    kAbsent,     // no such file (ENOENT, ENOTDIR)
    kNotRegular, // a directory, device, FIFO ...
    kFailed,     // open, fstat or read failed with `error`
  };
  Outcome outcome = Outcome::kRead;
  int error = 0; // the errno, with kFailed
};

// Reads at most `maxBytes` of the file at `path` into `bytes` (emptied first).
RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes);

} // namespace brisko::platform
