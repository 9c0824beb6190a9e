//===- cache/xmcd_writer.cpp - Writing an entry as an xmcd file ----------===//
//
// Each value is walked as SplitKeyValue walks it when reading: a lead byte
// of the code page takes the next byte along as one character, so a
// Shift_JIS character whose second byte is a backslash is written as it is,
// while a backslash standing alone is doubled. Cuts between continuation
// lines fall only between such characters (and escapes), never behind a CR
// (which would turn the line end into CR LF) and never before a UTF-8
// continuation byte, so that the pieces are whole characters for other
// tools too.
//
// Whatever the walk cannot keep (an artist's name with " / " in it, a lead
// byte followed by a line feed) shows when the text is read back, which
// every write does before it is accepted.
//
//===----------------------------------------------------------------------===//
#include "cache/xmcd_writer.h"

#include <cstdint>
#include <string>
#include <vector>

#include "cache/disc_key.h"
#include "cache/xmcd_reader.h"
#include "cddb/cddb_client.h"
#include "platform/system/code_page.h"

#ifndef BRISKO_VERSION_TEXT
#define BRISKO_VERSION_TEXT "0"
#endif

namespace {

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The value's pieces, escaped, each at most kXmcdValueBytesPerLine bytes
// unless a single character or escape is longer than the room left. A cut
// goes before the last unit that starts no UTF-8 continuation, or, where the
// piece holds none, before the unit that does not fit.
std::vector<std::string> EscapedPieces(const std::string& value, UINT codePage) {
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
  for (std::size_t i = 0; i < value.size();) {
    const char byte = value[i];
    const bool lead = brisko::platform::IsLeadByteInCodePage(codePage, static_cast<BYTE>(byte));
    // A line feed can only be written as an escape; behind a lead byte the
    // reader would take its backslash as the second byte, which the read
    // back then shows.
    if (lead && i + 1 < value.size() && value[i + 1] != '\0' && value[i + 1] != '\n') {
      add(value.substr(i, 2));
      i += 2;
      continue;
    }
    switch (byte) {
    case '\\': add("\\\\"); break;
    case '\n': add("\\n"); break;
    case '\t': add("\\t"); break;
    default: add(std::string(1, byte)); break;
    }
    ++i;
  }
  return pieces;
}

void AppendKeyword(std::string& text, const std::string& keyword, const std::string& value,
                   UINT codePage) {
  for (const std::string& piece : EscapedPieces(value, codePage)) {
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

std::string LocaleCharsetName() {
  switch (GetACP()) {
  case CP_SHIFT_JIS: return "Shift_JIS";
  case CP_UTF8: return "UTF-8";
  default: return "Windows-1252";
  }
}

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
  const UINT codePage = GetACP();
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
  out += "# Locale charset: " + LocaleCharsetName() + "\n#\n";
  out += "DISCID=" + DiscIdText(entry.m_discId) + "\n";
  AppendKeyword(out, "DTITLE", discTitle, codePage);
  for (std::size_t i = 0; i < entry.m_trackTitles.size(); ++i)
    AppendKeyword(out, "TTITLE" + std::to_string(i), entry.m_trackTitles[i], codePage);
  // The rest of the layout, empty: the result shows none of it.
  out += "EXTD=\n";
  for (std::size_t i = 0; i < entry.m_trackTitles.size(); ++i)
    out += "EXTT" + std::to_string(i) + "=\n";
  out += "PLAYORDER=\n";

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
