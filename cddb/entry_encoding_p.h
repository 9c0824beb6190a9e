//===- cddb/entry_encoding_p.h - The system's converters ---------*- C++ -*-===//
//
// What entry_encoding.cpp asks of the system, one file for each: ICU on
// Linux (entry_encoding_icu.cpp), the code page functions on Windows
// (entry_encoding_win32.cpp).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cddb/entry_encoding.h"

namespace brisko::cddb {

// `bytes` in `encoding` as UTF-8, or nothing when a sequence does not decode.
std::optional<std::string> DecodeStrictly(std::string_view bytes, EntryEncoding encoding);

// The same with each sequence that does not decode as U+FFFD.
std::string DecodeLeniently(std::string_view bytes, EntryEncoding encoding);

// `utf8` in `encoding`, or nothing when a character is missing there.
std::optional<std::string> EncodeStrictly(std::string_view utf8, EntryEncoding encoding);

// The charset detector's confidence (0 to 100) that `bytes` are in
// `encoding`; 0 where the system has no detector.
int DetectorConfidence(std::string_view bytes, EntryEncoding encoding);

} // namespace brisko::cddb
