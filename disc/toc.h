//===- disc/toc.h - Table of contents ----------------------------*- C++ -*-===//
//
// The table of contents of a disc of n tracks: n + 1 positions, the start of
// each track in track order followed by the lead-out. Empty after a failed
// read.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <vector>

#include "disc/msf_position.h"

using Toc = std::vector<CMsfPosition>;
