//===- cache/xmcd_writer.cpp - Writing an entry as an xmcd file ----------===//
//
// The text is made in UTF-8, as the entry holds it, and encoded whole into
// the entry's own encoding at the end, so that the titles' bytes are those
// the source sent (a Shift_JIS character whose second byte is a backslash
// included: the reader decodes before it unescapes). Cuts between
// continuation lines fall only between characters (and escapes), never
// behind a CR (which would turn the line end into CR LF) and never before a
// UTF-8 continuation byte, so that the pieces are whole characters in any
// encoding.
//
// Whatever the walk cannot keep (an artist's name with " / " in it) shows
// when the text is read back, which every write does before it is accepted.
//
//===----------------------------------------------------------------------===//
#include "cache/xmcd_writer.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cache/disc_key.h"
#include "cache/xmcd_reader.h"
#include "cddb/cddb_client.h"
#include "cddb/entry_encoding.h"

#ifndef BRISKO_VERSION_TEXT
#define BRISKO_VERSION_TEXT "0"
#endif

namespace {

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The value's pieces, escaped, each at most kXmcdValueBytesPerLine bytes
// unless a single character or escape is longer than the room left. A cut
// goes before the last unit that starts no UTF-8 continuation, or, where the
// piece holds none, before the unit that does not fit.
std::vector<std::string> EscapedPieces(const std::string& value) {
  std::vector<std::string> pieces(1);
  std::size_t goodCut = 0; // in the last piece; 0: none
  auto add = [&](const std::string& unit) {
    std::string& piece = pieces.back();
    const bool canCutHere = !piece.empty() && piece.back() != '\r';
    if (canCutHere && !IsUtf8Continuation(unit[0])) goodCut = piece.size();
    if (piece.size() + unit.size() > kXmcdValueBytesPerLine) {
      if (goodCut > 0 && piece.size() - goodCut + unit.size() <= kXmcdValueBytesPerLine) {
        std::string rest = piece.substr(goodCut);
        piece.resize(goodCut);
        pieces.push_back(std::move(rest));
      } else if (canCutHere) {
        pieces.emplace_back();
      }
      goodCut = 0;
    }
    pieces.back() += unit;
  };
  for (const char byte : value) {
    switch (byte) {
    case '\\': add("\\\\"); break;
    case '\n': add("\\n"); break;
    case '\t': add("\\t"); break;
    default: add(std::string(1, byte)); break;
    }
  }
  return pieces;
}

void AppendKeyword(std::string& text, const std::string& keyword, const std::string& value) {
  for (const std::string& piece : EscapedPieces(value)) {
    text += keyword;
    text += '=';
    text += piece;
    text += '\n';
  }
}

// A word of the "# Submitted via:" line: ParseEntry splits that line at spaces.
bool IsWord(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  return true;
}

std::string DiscTitle(const std::string& artist, const std::string& title) {
  // Without an artist a title holding a "/" would be split there; an empty
  // artist in front of " / " keeps it whole.
  if (artist.empty()) return title.find('/') == std::string::npos ? title : " / " + title;
  return artist + " / " + title;
}

// Which value ends in a CR, which the line end would make CR LF; "" for none.
std::string EndsInCarriageReturn(const CDiscEntry& entry, const std::string& discTitle) {
  if (discTitle.ends_with('\r')) return "the disc title";
  for (std::size_t i = 0; i < entry.m_trackTitles.size(); ++i)
    if (entry.m_trackTitles[i].ends_with('\r')) return "the title of track " + std::to_string(i + 1);
  return {};
}

bool HasNul(const CDiscEntry& entry) {
  if (entry.m_artist.find('\0') != std::string::npos) return true;
  if (entry.m_title.find('\0') != std::string::npos) return true;
  for (const std::string& title : entry.m_trackTitles)
    if (title.find('\0') != std::string::npos) return true;
  return false;
}

std::string Trimmed(std::string text) {
  CCddbClient::Trim(text);
  return text;
}

// What of `written` does not read back in `read`, or "".
std::string Difference(const CDiscEntry& written, const CDiscEntry& read) {
  if (read.m_discId != written.m_discId) return "the disc ID";
  if (read.m_frameOffsets != written.m_frameOffsets) return "the track offsets";
  if (read.m_discLength != written.m_discLength) return "the disc length";
  if (read.m_artist != Trimmed(written.m_artist)) return "the artist";
  if (read.m_title != Trimmed(written.m_title)) return "the disc title";
  if (read.m_trackTitles.size() != written.m_trackTitles.size()) return "the track count";
  for (std::size_t i = 0; i < read.m_trackTitles.size(); ++i)
    if (read.m_trackTitles[i] != written.m_trackTitles[i])
      return "the title of track " + std::to_string(i + 1);
  return {};
}

} // namespace

std::string XmcdCharsetLine(EntryEncoding encoding) {
  return std::string(kXmcdCharsetLabel) + " " + EntryEncodingName(encoding) + "\n";
}

namespace {

// The entry's keyword lines as they came, or nothing where it holds none
// (MusicBrainz, CD-Text) or its DISCID lines leave out the ID it is kept
// under (a near match of another disc), or no title as shown is among them.
std::optional<std::string> ReceivedKeywordLines(const CDiscEntry& entry) {
  if (entry.m_fields.empty()) return std::nullopt;
  std::string idLines;
  for (const CEntryField& field : entry.m_fields)
    if (field.keyword == "DISCID") idLines += field.keyword + "=" + field.value + "\n";
  const std::vector<std::uint32_t> ids = ListedDiscIds(idLines);
  const bool listsOwnId = std::find(ids.begin(), ids.end(), entry.m_discId) != ids.end();
  std::string out;
  bool idWritten = false;
  for (const CEntryField& field : entry.m_fields) {
    if (field.value.find_first_of("\r\n") != std::string::npos) return std::nullopt;
    if (field.keyword == "DISCID" && !listsOwnId) {
      // The disc's own ID in place of the other disc's lines.
      if (!idWritten) out += "DISCID=" + DiscIdText(entry.m_discId) + "\n";
      idWritten = true;
      continue;
    }
    out += field.keyword + "=" + field.value + "\n";
  }
  return out;
}

// The keyword lines made from what the entry holds: the titles, the notes
// (EXTD, EXTTn) and the play order.
std::string MadeKeywordLines(const CDiscEntry& entry, const std::string& discTitle) {
  std::string out = "DISCID=" + DiscIdText(entry.m_discId) + "\n";
  AppendKeyword(out, "DTITLE", discTitle);
  for (std::size_t i = 0; i < entry.m_trackTitles.size(); ++i)
    AppendKeyword(out, "TTITLE" + std::to_string(i), entry.m_trackTitles[i]);
  std::string notes;
  for (std::size_t i = 0; i < entry.m_extendedData.size(); ++i)
    notes += (i > 0 ? "\n" : "") + entry.m_extendedData[i];
  AppendKeyword(out, "EXTD", notes);
  for (std::size_t i = 0; i < entry.m_trackTitles.size(); ++i)
    AppendKeyword(out, "EXTT" + std::to_string(i),
                  i < entry.m_extendedTrackData.size() ? entry.m_extendedTrackData[i] : std::string{});
  std::string order;
  for (std::size_t i = 0; i < entry.m_playOrder.size(); ++i)
    order += (i > 0 ? "," : "") + std::to_string(entry.m_playOrder[i]);
  out += "PLAYORDER=" + order + "\n";
  return out;
}

// A comment's text on one line, or "" where it would not be one.
std::string OneLine(const std::string& text) {
  return text.find_first_of("\r\n") == std::string::npos ? text : std::string{};
}

bool TryFormat(const CDiscEntry& entry, std::string out, std::size_t charsetAt, std::string& text,
               std::string& problem);

} // namespace

bool FormatXmcdEntry(const CDiscEntry& entry, std::string& text, std::string& problem) {
  if (HasNul(entry)) {
    problem = "a title holds a NUL byte";
    return false;
  }
  const std::string discTitle = DiscTitle(entry.m_artist, entry.m_title);
  if (const std::string field = EndsInCarriageReturn(entry, discTitle); !field.empty()) {
    problem = field + " ends in a carriage return";
    return false;
  }
  std::string out = "# xmcd\n#\n# Track frame offsets:\n";
  for (std::int32_t offset : entry.m_frameOffsets) out += "#\t" + std::to_string(offset) + "\n";
  out += "#\n# Disc length: " + std::to_string(entry.m_discLength) + " seconds\n#\n";
  out += "# Revision: " + std::to_string(entry.m_revision) + "\n";
  // The program that submitted the entry, as the server named it; one of
  // our own where there is none (MusicBrainz, CD-Text).
  if (IsWord(entry.m_submitClient) && IsWord(entry.m_submitVersion)) {
    out += "# Submitted via: " + entry.m_submitClient + " " + entry.m_submitVersion;
    if (IsWord(entry.m_submitComment)) out += " " + entry.m_submitComment;
    out += "\n";
  } else {
    out += "# Submitted via: Brisko " BRISKO_VERSION_TEXT "\n";
  }
  // Where the entry came from, which the cache keeps with it.
  if (const std::string source = OneLine(entry.m_source); !source.empty())
    out += std::string(kXmcdSourceLabel) + " " + source + "\n";
  // Filled in below, once the encoding the text can be written in is known.
  const std::size_t charsetAt = out.size();
  out += "#\n";
  const std::string header = out;

  // Every keyword line as the source sent it, where those read back as the
  // entry; else lines made from what the entry holds.
  std::optional<std::string> received = ReceivedKeywordLines(entry);
  for (const bool asReceived : {true, false}) {
    if (asReceived && !received) continue;
    const std::string lines = asReceived ? *received : MadeKeywordLines(entry, discTitle);
    const std::string count = std::string(kXmcdKeywordCountLabel) + " " +
                              std::to_string(std::count(lines.begin(), lines.end(), '\n')) + "\n";
    std::string attempt;
    if (TryFormat(entry, header.substr(0, charsetAt) + count + header.substr(charsetAt) + lines,
                  charsetAt + count.size(), attempt, problem)) {
      text.swap(attempt);
      return true;
    }
  }
  return false;
}

namespace {

bool TryFormat(const CDiscEntry& entry, std::string out, std::size_t charsetAt, std::string& text,
               std::string& problem) {
  // The entry's own encoding, so that its bytes are those that came; UTF-8
  // where a title was changed into what that encoding lacks.
  EntryEncoding encoding = entry.m_encoding;
  std::string withCharset = out;
  withCharset.insert(charsetAt, XmcdCharsetLine(encoding));
  std::optional<std::string> bytes = EncodeEntryText(withCharset, encoding);
  if (!bytes) {
    encoding = EntryEncoding::Utf8;
    out.insert(charsetAt, XmcdCharsetLine(encoding));
    bytes = EncodeEntryText(out, encoding);
    if (!bytes) {
      problem = "a title is not UTF-8";
      return false;
    }
  }
  out = std::move(*bytes);

  if (out.size() > kMaxXmcdFileBytes) {
    problem = "the entry would take more than 1 MiB";
    return false;
  }
  CDiscEntry readBack;
  std::string readProblem;
  if (!ParseXmcdText(out, readBack, readProblem)) {
    problem = "the written entry does not read back: " + readProblem;
    return false;
  }
  if (const std::string field = Difference(entry, readBack); !field.empty()) {
    problem = field + " cannot be written so that it reads back the same";
    return false;
  }
  text.swap(out);
  return true;
}

} // namespace
