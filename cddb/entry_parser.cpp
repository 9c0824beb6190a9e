//===- cddb/entry_parser.cpp - Parsing an xmcd database entry ------------===//
//
// ParseEntry reads the body of a "cddb read" answer top to bottom in one
// pass: the status line, the "#" comment header (format line, track frame
// offsets, disc length, revision, submitting program), then the keyword
// lines DISCID, DTITLE, TTITLEn, EXTD, EXTTn and PLAYORDER; every keyword
// line is also kept as it came (cddb/entry_fields.h).
//
// The xmcd format lets a long value continue on further lines that repeat
// the keyword; those are joined. Keyword lines this parser has no use for
// (DYEAR, DGENRE, ...) may stand before and between the blocks and are
// passed over. Lines cut in place: the text must be writable.
//
//===----------------------------------------------------------------------===//
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cddb/cddb_client.h"
#include "cddb/entry_fields.h"
#include "cddb/text_scan_p.h"
#include "platform/winsock/winsock.h"

namespace {

using brisko::cddb::AtoiClamped;
using brisko::cddb::CLineCutter;
using brisko::cddb::ContainsText;

// Whether a line is read by one of the blocks behind the title; those tests
// are the ones the blocks themselves use to decide where they end.
bool IsTrackTitleLine(const char* line) { return ContainsText(line, "TTITLE"); }
bool IsExtendedDataLine(const char* line) { return ContainsText(line, "EXTD="); }
bool IsExtendedTrackLine(const char* line) { return ContainsText(line, "EXTT"); }
bool IsPlayOrderLine(const char* line) {
  std::string keyword;
  std::string value;
  return CCddbClient::SplitKeyValue(line, keyword, value) && keyword == "PLAYORDER";
}

// A keyword line that no block reads (DYEAR, DGENRE, ...).
bool IsOtherKeywordLine(const char* line) {
  return ContainsText(line, "=") && !IsTrackTitleLine(line) && !IsExtendedDataLine(line) &&
         !IsExtendedTrackLine(line) && !IsPlayOrderLine(line);
}

// Whether `line` is a keyword line whose keyword equals `keyword`.
bool HasKeyword(const char* line, const std::string& keyword) {
  std::string key;
  std::string value;
  return CCddbClient::SplitKeyValue(line, key, value) && key == keyword;
}

// Passes over keyword lines that no block reads; returns the first other
// line, or nullptr when the text ends.
char* SkipOtherKeywordLines(char* line, CLineCutter& lines) {
  while (line != nullptr && IsOtherKeywordLine(line)) line = lines.Take();
  return line;
}

// Splits `text` into words separated by runs of spaces (tabs are no separator).
std::vector<std::string> SpaceSeparatedWords(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t begin = text.find_first_not_of(' ', at);
    if (begin == std::string::npos) break;
    std::size_t end = text.find(' ', begin);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(begin, end - begin));
    at = end;
  }
  return words;
}

// A block of keyword lines where a line repeating the keyword of the line
// before it continues that value (TTITLEn, EXTTn). Reads lines while
// `belongs` holds; returns the first line that does not, or nullptr when the
// text ends. False when a line of the block does not split.
template <typename Belongs>
bool ReadJoinedBlock(char*& line, CLineCutter& lines, Belongs belongs,
                     std::vector<std::string>& values) {
  std::string previousKeyword;
  bool first = true;
  for (; line != nullptr && belongs(line); line = lines.Take()) {
    std::string keyword;
    std::string value;
    if (!CCddbClient::SplitKeyValue(line, keyword, value)) return false;
    if (!first && keyword == previousKeyword) {
      values.back() += value;
    } else {
      values.push_back(value);
    }
    previousKeyword = keyword;
    first = false;
  }
  return true;
}

} // namespace

BOOL CCddbClient::ParseEntry(char* text, CDiscEntry& entry) {
  char noText[] = "";
  if (text == nullptr) text = noText;
  m_lastResponse = text;

  const int code = StatusCode(text);
  if (code < 210 || code > 219) return FALSE;

  auto fail = [this]() {
    m_lastError = 0;
    WSASetLastError(WSAEPROTONOSUPPORT);
    return FALSE;
  };

  // Every keyword line as it came, read before the lines are cut.
  std::vector<CEntryField> fields = EntryFields(text);
  CLineCutter lines{NextLine(text)};
  std::string comment;

  // The format line: "# xmcd".
  char* line = lines.Take();
  if (line == nullptr || !CommentText(line, comment) || !ContainsText(comment.c_str(), "xmcd"))
    return fail();

  // "# Track frame offsets:", then one offset per comment line.
  do {
    line = lines.Take();
    if (line == nullptr || !CommentText(line, comment)) return fail();
  } while (!ContainsText(comment.c_str(), "Track frame offsets:"));
  entry.m_frameOffsets.clear();
  while ((line = lines.Take()) != nullptr && CommentText(line, comment) && !comment.empty())
    entry.m_frameOffsets.push_back(AtoiClamped(comment.c_str()));

  // "# Disc length: 3822 seconds": the number behind the 13 bytes of the label.
  do {
    line = lines.Take();
    if (line == nullptr || !CommentText(line, comment)) return fail();
  } while (!ContainsText(comment.c_str(), "Disc length:"));
  if (comment.size() < 13) return fail();
  entry.m_discLength = AtoiClamped(comment.c_str() + 13);

  // "# Revision: 5" (optional) and "# Submitted via: client version comment".
  bool revision = false;
  bool submitted = false;
  while ((line = lines.Take()) != nullptr && CommentText(line, comment)) {
    revision = ContainsText(comment.c_str(), "Revision:");
    submitted = ContainsText(comment.c_str(), "Submitted via:");
    if (revision || submitted) break;
  }
  entry.m_revision = 0;
  if (revision && comment.size() >= 11) {
    comment.erase(0, 9);
    entry.m_revision = AtoiClamped(comment.c_str());
  }
  if (!revision && !submitted) return fail();
  if (!submitted) {
    do {
      line = lines.Take();
      if (line == nullptr || !CommentText(line, comment)) return fail();
    } while (!ContainsText(comment.c_str(), "Submitted via:"));
  }
  if (comment.size() < 14) return fail();
  // The label's bytes are dropped by count; where other text stood in front
  // of the label, the cut may fall inside a character, whose remaining
  // bytes are no text of their own.
  std::size_t behindLabel = 14;
  while (behindLabel < comment.size() &&
         (static_cast<unsigned char>(comment[behindLabel]) & 0xC0) == 0x80)
    ++behindLabel;
  const std::vector<std::string> words = SpaceSeparatedWords(comment.substr(behindLabel));
  if (words.empty()) return fail();
  entry.m_submitClient = words[0];
  if (words.size() < 2) return fail();
  entry.m_submitVersion = words[1];
  if (words.size() >= 3) {
    entry.m_submitComment = words[2];
  } else {
    entry.m_submitComment.clear();
  }

  // DISCID: any lines up to it are passed over. Continuation lines carry
  // more disc IDs; the entry's own is the first.
  do {
    line = lines.Take();
    if (line == nullptr) return fail();
  } while (!ContainsText(line, "DISCID="));
  std::string keyword;
  std::string value;
  if (!SplitKeyValue(line, keyword, value) || keyword != "DISCID" || value.size() < 8)
    return fail();
  brisko::cddb::ScanHex(value.c_str(), entry.m_discId);
  do line = lines.Take();
  while (line != nullptr && HasKeyword(line, "DISCID"));

  // DTITLE, "artist / title", possibly continued on further DTITLE lines.
  if (line == nullptr || !SplitKeyValue(line, keyword, value) || keyword != "DTITLE")
    return fail();
  std::string discTitle = value;
  for (line = lines.Take(); line != nullptr && HasKeyword(line, "DTITLE"); line = lines.Take()) {
    SplitKeyValue(line, keyword, value);
    discTitle += value;
  }
  // "Artist / Title": the first " / " splits, so that a slash inside the
  // artist's name ("AC/DC / Back In Black") stays there; without one, the
  // first "/" ("Artist/Title").
  const char* separator = " / ";
  const char* slash = brisko::cddb::FindText(discTitle.c_str(), separator);
  if (slash == nullptr) slash = brisko::cddb::FindText(discTitle.c_str(), separator = "/");
  if (slash != nullptr) {
    const std::size_t at = static_cast<std::size_t>(slash - discTitle.c_str());
    entry.m_artist = discTitle.substr(0, at);
    entry.m_title = discTitle.substr(at + std::strlen(separator));
  } else {
    entry.m_artist.clear();
    entry.m_title = discTitle;
  }
  Trim(entry.m_artist);
  Trim(entry.m_title);

  // The blocks follow in this order; each ends at the first line it does not
  // read, which the next block examines first.
  entry.m_trackTitles.clear();
  line = SkipOtherKeywordLines(line, lines);
  if (!ReadJoinedBlock(line, lines, IsTrackTitleLine, entry.m_trackTitles)) return fail();

  std::string extendedData;
  for (line = SkipOtherKeywordLines(line, lines); line != nullptr && IsExtendedDataLine(line);
       line = lines.Take()) {
    if (!SplitKeyValue(line, keyword, value)) return fail();
    extendedData += value;
  }
  entry.m_extendedData.clear();
  std::size_t pieceStart = 0;
  for (std::size_t lf; (lf = extendedData.find('\n', pieceStart)) != std::string::npos;
       pieceStart = lf + 1)
    entry.m_extendedData.push_back(extendedData.substr(pieceStart, lf - pieceStart));
  if (pieceStart < extendedData.size()) entry.m_extendedData.push_back(extendedData.substr(pieceStart));

  entry.m_extendedTrackData.clear();
  line = SkipOtherKeywordLines(line, lines);
  if (!ReadJoinedBlock(line, lines, IsExtendedTrackLine, entry.m_extendedTrackData))
    return fail();

  entry.m_playOrder.clear();
  line = SkipOtherKeywordLines(line, lines);
  if (line != nullptr && SplitKeyValue(line, keyword, value) && keyword == "PLAYORDER") {
    std::size_t start = 0;
    for (std::size_t comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1)
      entry.m_playOrder.push_back(AtoiClamped(value.substr(start, comma - start).c_str()));
    if (start < value.size()) entry.m_playOrder.push_back(AtoiClamped(value.c_str() + start));
  }

  entry.m_fields = std::move(fields);
  m_lastResponse.clear();
  return TRUE;
}
