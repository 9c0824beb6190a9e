//===- cache/xmcd_layout.cpp - Other tools' xmcd files, as ParseEntry reads -===//
#include "cache/xmcd_layout.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

struct Line {
  std::string_view text; // without its line end
  int rank = 0;          // the block ParseEntry reads it in
  long track = 0;        // for TTITLEn and EXTTn
};

// "TTITLE12=" is the keyword "TTITLE" and the track 12; false for another keyword.
bool TrackKeyword(std::string_view keyword, std::string_view stem, long& track) {
  if (!keyword.starts_with(stem) || keyword.size() == stem.size() || keyword.size() > stem.size() + 3)
    return false;
  track = 0;
  for (const char c : keyword.substr(stem.size())) {
    if (c < '0' || c > '9') return false;
    track = track * 10 + (c - '0');
  }
  return true;
}

Line Classified(std::string_view text) {
  Line line{text};
  const std::string_view keyword = text.substr(0, text.find('='));
  if (keyword == "DISCID") line.rank = 1;
  else if (keyword == "DTITLE") line.rank = 2;
  else if (TrackKeyword(keyword, "TTITLE", line.track)) line.rank = 3;
  else if (keyword == "EXTD") line.rank = 4;
  else if (TrackKeyword(keyword, "EXTT", line.track)) line.rank = 5;
  else if (keyword == "PLAYORDER") line.rank = 6;
  else line.rank = 7;
  return line;
}

// The text up to its "." line, or all of it.
std::string_view BeforeTerminator(std::string_view text) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line == ".") return text.substr(0, start);
    start = end + 1;
  }
  return text;
}

} // namespace

std::string InParseOrder(const std::string& text) {
  const std::string_view body = BeforeTerminator(text);
  const std::size_t firstEnd = body.find('\n');
  const char* lineEnd = firstEnd != std::string_view::npos && firstEnd > 0 && body[firstEnd - 1] == '\r'
                            ? "\r\n"
                            : "\n";
  std::vector<std::string_view> comments;
  std::vector<Line> keywords;
  for (std::size_t start = 0; start < body.size();) {
    std::size_t end = body.find('\n', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A line that is neither (a status line in front) stays where it is
    // before the first keyword line, for ParseEntry to refuse, and goes to
    // the end behind it.
    if (line.starts_with('#') || (keywords.empty() && line.find('=') == std::string_view::npos))
      comments.push_back(line);
    else if (line.find('=') != std::string_view::npos)
      keywords.push_back(Classified(line));
    else if (!line.empty())
      keywords.push_back({line, 8});

  }
  std::stable_sort(keywords.begin(), keywords.end(), [](const Line& a, const Line& b) {
    return a.rank != b.rank ? a.rank < b.rank : a.track < b.track;
  });
  std::string out;
  out.reserve(text.size() + 16);
  for (const std::string_view line : comments) (out += line) += lineEnd;
  for (const Line& line : keywords) (out += line.text) += lineEnd;
  return out;
}

bool EndsWithWholeLine(const std::string& text) {
  const std::string_view body = BeforeTerminator(text);
  return body.size() < text.size() || body.ends_with('\n');
}

bool IsOwnXmcdText(const std::string& text) {
  for (const std::string_view label : {"# Entry charset:", "# Locale charset:"}) {
    for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1))
      if (at == 0 || text[at - 1] == '\n') return true;
  }
  return false;
}
