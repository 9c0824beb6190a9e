//===- cddb/disc_match.h - One match of a disc query -------------*- C++ -*-===//
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/windows_types.h"

class CDiscMatch {
public:
  // Fills the record from one match line ("category discid artist / title").
  // Writes NUL bytes into `line`. Nonzero on success.
  BOOL ParseMatchLine(char* line);

  std::string m_category;
  std::uint32_t m_discId = 0;
  std::string m_artist;
  std::string m_title;
};
