//===- tools/ico_writer.h - An XPM image as a Windows icon file --*- C++ -*-===//
//
// The resource table keeps its icons as XPM data; a resource script takes
// an .ico file. Each image as 32-bit BGRA with its AND mask, which every
// Windows since XP reads; the XPM's "None" colour is transparent. An icon
// drawn at more than one size keeps them all in its file, so that the
// system takes the one of the screen's density (64 x 64 at 192 dpi) and
// does not stretch the 32 x 32 one.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <vector>

namespace brisko::tools {

// The .ico file of the images `xpms` (each the lines of an XPM array), in
// their order; empty with `error` set when one is not XPM this writer reads
// (colours as #RGB, #RRGGBB or None; at most 256 x 256 pixels).
std::vector<unsigned char> IcoFromXpms(const std::vector<const char* const*>& xpms, std::string& error);

} // namespace brisko::tools
