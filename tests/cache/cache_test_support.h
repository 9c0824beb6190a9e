//===- tests/cache/cache_test_support.h - Shared pieces of the cache tests -*- C++ -*-===//
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cddb/disc_entry.h"
#include "platform/system/code_page.h"

namespace brisko::test {

// Forces the ANSI code page for one test, as a locale would set it.
class ScopedCodePage {
public:
  explicit ScopedCodePage(UINT codePage) { brisko::platform::SetACPForTest(codePage); }
  ~ScopedCodePage() { brisko::platform::SetACPForTest(0); }
  ScopedCodePage(const ScopedCodePage&) = delete;
  ScopedCodePage& operator=(const ScopedCodePage&) = delete;
};

inline std::string JoinTitles(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) text += (i ? "|" : "") + items[i];
  return text;
}

// The fields a result shows, and what finds the entry, in one line.
inline std::string ShownFields(const CDiscEntry& e) {
  char id[9];
  std::snprintf(id, sizeof id, "%08x", static_cast<unsigned>(e.m_discId));
  std::string offsets;
  for (std::size_t i = 0; i < e.m_frameOffsets.size(); ++i)
    offsets += (i ? "," : "") + std::to_string(e.m_frameOffsets[i]);
  return std::string{"id="} + id + " off=" + offsets + " len=" + std::to_string(e.m_discLength) +
         " artist=" + e.m_artist + " title=" + e.m_title + " tt=[" + JoinTitles(e.m_trackTitles) +
         "]";
}

// The sample disc: 1a033903, three tracks.
inline CDiscEntry SampleEntry() {
  CDiscEntry entry;
  entry.m_discId = 0x1a033903;
  entry.m_frameOffsets = {150, 19157, 40795};
  entry.m_discLength = 827;
  entry.m_artist = "The Brisko Ensemble";
  entry.m_title = "Harbour Lights";
  entry.m_trackTitles = {"Morning Tide", "Salt and Rope", "Lantern Walk"};
  return entry;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

} // namespace brisko::test
