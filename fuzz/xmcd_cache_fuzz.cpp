//===- fuzz/xmcd_cache_fuzz.cpp - Fuzz target for the cache's xmcd files --===//
//
// The input is used twice, under Shift_JIS and under UTF-8:
//   - as the bytes of a cache file: the reader takes it whole or refuses it,
//     the disc IDs of its DISCID lines are listed, and an entry it takes is
//     written and read back the same;
//   - as the fields of an entry (artist, title, track titles separated by
//     0x01 bytes): what the writer accepts reads back field for field, and
//     plain ASCII titles are never refused.
//
//===----------------------------------------------------------------------===//
#include <cstring>
#include <string>
#include <vector>

#include "cache/xmcd_reader.h"
#include "cache/xmcd_writer.h"
#include "cddb/cddb_client.h"
#include "fuzz/fuzz_input.h"

namespace {

using brisko::fuzz::Check;

std::string Trimmed(std::string text) {
  CCddbClient::Trim(text);
  return text;
}

bool SameShownFields(const CDiscEntry& a, const CDiscEntry& b) {
  return a.m_discId == b.m_discId && a.m_frameOffsets == b.m_frameOffsets &&
         a.m_discLength == b.m_discLength && a.m_artist == Trimmed(b.m_artist) &&
         a.m_title == Trimmed(b.m_title) && a.m_trackTitles == b.m_trackTitles;
}

// Printable ASCII, tabs and line breaks, with no blank at either end: what
// an artist or a title may hold that xmcd keeps in every code page.
bool IsPlainText(const std::string& text, bool allowSlash) {
  for (char c : text) {
    const bool printable = c >= 0x20 && c < 0x7f;
    if (!(printable || c == '\t' || c == '\n') || (!allowSlash && c == '/')) return false;
  }
  return text.empty() || Trimmed(text) == text;
}

void CheckWrittenEntry(const CDiscEntry& entry) {
  std::string text;
  std::string problem;
  if (!FormatXmcdEntry(entry, text, problem)) {
    Check(!problem.empty());
    // Plain ASCII is always kept, whatever the code page.
    bool plain = IsPlainText(entry.m_artist, false) && IsPlainText(entry.m_title, true);
    for (const std::string& title : entry.m_trackTitles) {
      for (char c : title) plain = plain && ((c >= 0x20 && c < 0x7f) || c == '\t' || c == '\n');
    }
    Check(!plain || text.size() > kMaxXmcdFileBytes);
    return;
  }
  Check(text.size() <= kMaxXmcdFileBytes);
  CDiscEntry read;
  Check(ParseXmcdText(text, read, problem));
  Check(SameShownFields(read, entry));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brisko::fuzz::ForEachCodePage(data, size, [size](char* bytes) {
    const std::string text(bytes, size);
    CDiscEntry entry;
    entry.m_title = "untouched";
    std::string problem;
    if (ParseXmcdText(text, entry, problem)) {
      Check(problem.empty());
      // Each listed ID takes at least a digit and a separator.
      Check(ListedDiscIds(text).size() <= text.size() / 2 + 1);
      for (const std::string& title : entry.m_trackTitles) Check(title.find('\0') == std::string::npos);
      CheckWrittenEntry(entry);
    } else {
      Check(!problem.empty());
      Check(entry.m_title == "untouched");
    }

    std::vector<std::string> fields(1);
    for (char c : text) {
      if (c == '\x01') {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    CDiscEntry written;
    written.m_discId = 0x1a033903;
    written.m_frameOffsets = {150, 19157, 40795};
    written.m_discLength = 827;
    written.m_artist = fields[0];
    if (fields.size() > 1) written.m_title = fields[1];
    for (std::size_t i = 2; i < fields.size(); ++i) written.m_trackTitles.push_back(fields[i]);
    CheckWrittenEntry(written);
  });
  return 0;
}
