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

// The position as absolute frames. In 64 bits, so that no position, however
// made, overflows it.
constexpr std::int64_t FramesOf(const CMsfPosition& position) {
  return (std::int64_t{position.minutes} * 60 + position.seconds) * 75 + position.frames;
}

// The position `frames` absolute frames into the disc (frames >= 0), its
// seconds and frames normalised.
constexpr CMsfPosition PositionFromFrames(std::int64_t frames) {
  CMsfPosition position;
  position.minutes = static_cast<std::int32_t>(frames / 4500);
  position.seconds = static_cast<std::int32_t>((frames / 75) % 60);
  position.frames = static_cast<std::int32_t>(frames % 75);
  return position;
}
