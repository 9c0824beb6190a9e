//===- platform/mci/disc_layout.cpp - A disc's track layout ---------------===//
//
// Checks shared by both drive backends, and the TOC text format of virtual
// drives (the form disc-ID tools print: first track, last track, lead-out,
// then the track offsets, all in frames counting the 150-frame lead-in;
// then, for a disc with data tracks, a line naming them).
//
//===----------------------------------------------------------------------===//
#include "platform/mci/disc_layout.h"

#include <cstddef>

namespace brisko::platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits a line into blank-separated words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A word of decimal digits only, small enough to matter (at most 9 digits,
// so it cannot overflow); no sign, no letters.
bool ParseFrameCount(const std::string& word, DWORD& value) {
  if (word.empty() || word.size() > 9) return false;
  DWORD result = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<DWORD>(c - '0');
  }
  value = result;
  return true;
}

} // namespace

MCIERROR ValidateDiscLayout(const DiscLayout& layout) {
  const std::size_t count = layout.trackStarts.size();
  if (layout.firstTrack < 1 || count == 0) return MCIERR_BAD_TOC;
  if (static_cast<std::size_t>(layout.firstTrack) + count - 1 > static_cast<std::size_t>(kMaxTracks))
    return MCIERR_BAD_TOC;
  for (std::size_t i = 1; i < count; ++i)
    if (layout.trackStarts[i] <= layout.trackStarts[i - 1]) return MCIERR_BAD_TOC;
  if (layout.leadOut <= layout.trackStarts.back() || layout.leadOut > kMaxDiscFrames)
    return MCIERR_BAD_TOC;
  if (!layout.dataTracks.empty() && layout.dataTracks.size() != count) return MCIERR_BAD_TOC;
  return 0;
}

bool IsDataTrack(const DiscLayout& layout, std::size_t index) {
  return index < layout.dataTracks.size() && layout.dataTracks[index];
}

bool HasAudioTrack(const DiscLayout& layout) {
  for (std::size_t i = 0; i < layout.trackStarts.size(); ++i)
    if (!IsDataTrack(layout, i)) return true;
  return false;
}

MCIERROR ParseTocText(const std::string& text, DiscLayout& layout) {
  std::vector<std::string> tocLine;
  std::vector<std::string> dataLine;
  std::vector<std::string> mcnLine;
  std::vector<std::vector<std::string>> isrcLines;
  bool found = false;
  bool foundData = false;
  std::size_t lineStart = 0;
  while (lineStart <= text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::string line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words = Words(line);
    if (words.empty() || words.front().front() == '#') continue;
    if (words.front() == "data") {
      // Which disc's tracks, before its TOC line? And two lists: which one?
      if (!found || foundData) return MCIERR_BAD_TOC;
      dataLine.assign(words.begin() + 1, words.end());
      foundData = true;
      continue;
    }
    if (words.front() == "mcn" || words.front() == "isrc") {
      // The disc's codes belong to the disc its TOC line describes.
      if (!found) return MCIERR_BAD_TOC;
      if (words.front() == "mcn") {
        if (!mcnLine.empty()) return MCIERR_BAD_TOC;
        mcnLine = std::move(words);
      } else {
        isrcLines.push_back(std::move(words));
      }
      continue;
    }
    if (found) return MCIERR_BAD_TOC; // two TOC lines: which disc is it?
    tocLine = std::move(words);
    found = true;
  }
  if (!found) return MCIERR_DEVICE_NOT_READY;

  std::vector<DWORD> numbers;
  for (const std::string& word : tocLine) {
    DWORD value = 0;
    if (!ParseFrameCount(word, value)) return MCIERR_BAD_TOC;
    numbers.push_back(value);
  }
  if (numbers.size() < 4) return MCIERR_BAD_TOC;
  const DWORD first = numbers[0];
  const DWORD last = numbers[1];
  if (first < 1 || last < first || last > static_cast<DWORD>(kMaxTracks)) return MCIERR_BAD_TOC;
  if (numbers.size() - 3 != static_cast<std::size_t>(last - first + 1)) return MCIERR_BAD_TOC;

  DiscLayout parsed;
  parsed.firstTrack = static_cast<int>(first);
  parsed.leadOut = numbers[2];
  parsed.trackStarts.assign(numbers.begin() + 3, numbers.end());
  if (foundData) {
    // "data" alone names no track: a line that says nothing is a mistake.
    if (dataLine.empty()) return MCIERR_BAD_TOC;
    parsed.dataTracks.assign(parsed.trackStarts.size(), false);
    for (const std::string& word : dataLine) {
      DWORD track = 0;
      if (!ParseFrameCount(word, track) || track < first || track > last) return MCIERR_BAD_TOC;
      const std::size_t index = track - first;
      if (parsed.dataTracks[index]) return MCIERR_BAD_TOC;
      parsed.dataTracks[index] = true;
    }
  }
  if (!mcnLine.empty()) {
    if (mcnLine.size() != 2 || !IsMcnShape(mcnLine[1])) return MCIERR_BAD_TOC;
    parsed.mcn = mcnLine[1];
  }
  if (!isrcLines.empty()) parsed.isrcs.assign(parsed.trackStarts.size(), {});
  for (const std::vector<std::string>& isrc : isrcLines) {
    DWORD track = 0;
    if (isrc.size() != 3 || !ParseFrameCount(isrc[1], track) || track < first || track > last ||
        !IsIsrcShape(isrc[2]))
      return MCIERR_BAD_TOC;
    std::string& code = parsed.isrcs[track - first];
    if (!code.empty()) return MCIERR_BAD_TOC;
    code = isrc[2];
  }
  if (const MCIERROR error = ValidateDiscLayout(parsed); error != 0) return error;
  layout = std::move(parsed);
  return 0;
}

bool IsMcnShape(const std::string& word) {
  if (word.size() != 13) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}

bool IsIsrcShape(const std::string& word) {
  if (word.size() != 12) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    const bool digit = c >= '0' && c <= '9';
    const bool capital = c >= 'A' && c <= 'Z';
    if (i < 5 ? !(digit || capital) : !digit) return false;
  }
  return true;
}

DWORD PackedMsfFromFrames(DWORD frames) {
  const DWORD minutes = frames / 4500u;
  const DWORD seconds = (frames / 75u) % 60u;
  const DWORD rest = frames % 75u;
  return MCI_MAKE_MSF(static_cast<BYTE>(minutes), static_cast<BYTE>(seconds), static_cast<BYTE>(rest));
}

} // namespace brisko::platform
