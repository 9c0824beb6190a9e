//===- disc/msf_position.h - A position on the disc --------------*- C++ -*-===//
//
// A disc position in minutes, seconds and frames as the cdaudio device
// reports it (absolute, so track 1 of an ordinary CD starts at 00:02:00).
// 75 frames make a second, 4500 a minute.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

class CMsfPosition {
public:
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
  std::int32_t frames = 0;

  friend bool operator==(const CMsfPosition&, const CMsfPosition&) = default;
};
