//===- cddb/entry_encoding.cpp - The encoding of a text from outside ------===//
//
// The rule of entry_encoding.h over the system's converters. The readings
// are judged by the characters they give (kana, half-width katakana,
// controls, Latin letters: ranges of Unicode blocks), never by bytes, so
// the rule is the same whichever system decoded them.
//
//===----------------------------------------------------------------------===//
#include "cddb/entry_encoding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "cddb/entry_encoding_p.h"
#include "platform/system/code_page.h"

namespace {

using brisko::cddb::DecodeLeniently;
using brisko::cddb::DecodeStrictly;
using brisko::cddb::DetectorConfidence;

// The code points of valid UTF-8 text, one by one.
template <typename Visit>
void ForEachCodePoint(std::string_view utf8, Visit visit) {
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = 0;
    visit(Utf8CodePointAt(utf8, i, length));
    i += length;
  }
}

bool IsKana(std::uint32_t c) { return (c >= 0x3041 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF); }
bool IsHalfWidthKatakana(std::uint32_t c) { return c >= 0xFF61 && c <= 0xFF9F; }

// A Latin letter of Windows-1252's upper half: Latin-1 Supplement's letters
// and the Latin Extended ones 1252 adds (Š, Œ, Ž, ƒ...).
bool IsLatinLetter(std::uint32_t c) {
  return (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) || (c >= 0x100 && c <= 0x24F);
}

// What a Japanese reading holds.
struct Reading {
  EntryEncoding encoding;
  // Decoded, with no control but TAB, LF and CR and no private-use
  // character: Shift_JIS's user-defined rows (lead bytes 0xF0 to 0xF9) are
  // Latin-1's ð to ù followed by a letter far more often than they are text.
  bool clean = false;
  bool doubleByte = false; // a character beyond ASCII and half-width katakana
  bool kana = false;
  int halfWidth = 0;
  int confidence = 0;
};

Reading ReadAs(std::string_view bytes, EntryEncoding encoding) {
  Reading reading{encoding};
  const std::optional<std::string> decoded = DecodeStrictly(bytes, encoding);
  if (!decoded) return reading;
  reading.clean = true;
  ForEachCodePoint(*decoded, [&](std::uint32_t c) {
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F) ||
        (c >= 0xE000 && c <= 0xF8FF))
      reading.clean = false;
    else if (IsHalfWidthKatakana(c)) ++reading.halfWidth;
    else if (c >= 0x80) reading.doubleByte = true;
    if (IsKana(c)) reading.kana = true;
  });
  return reading;
}

bool IsCandidate(const Reading& reading) { return reading.clean && reading.doubleByte; }

// Rule 4: whether `a` is the likelier of two candidates.
bool Likelier(const Reading& a, const Reading& b) {
  if (a.kana != b.kana) return a.kana;
  if (a.confidence != b.confidence) return a.confidence > b.confidence;
  if (a.halfWidth != b.halfWidth) return a.halfWidth < b.halfWidth;
  return a.encoding == EntryEncoding::ShiftJis;
}

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The punctuation Western text takes from Windows-1252's upper half: the
// no-break space, ¡ « » ¿, and the dashes, quotes, bullet and ellipsis.
bool IsLatinPunctuation(std::uint32_t c) {
  return c == 0xA0 || c == 0xA1 || c == 0xAB || c == 0xBB || c == 0xBF || (c >= 0x2010 && c <= 0x2026);
}

enum class WesternReading { Impossible, Latin, Unclear };

// Rule 5: what the bytes are as Windows-1252. One of its five undefined
// bytes rules it out; Latin letters and punctuation throughout, one of them
// beside an ASCII letter ("Frère", "Don’t"), make Latin text.
WesternReading ReadAsWindows1252(std::string_view bytes) {
  const std::string decoded = DecodeLeniently(bytes, EntryEncoding::Windows1252);
  bool latin = true;
  bool controls = false;
  ForEachCodePoint(decoded, [&](std::uint32_t c) {
    if (c >= 0x80 && c <= 0x9F) controls = true;
    else if (c >= 0x80 && !IsLatinLetter(c) && !IsLatinPunctuation(c)) latin = false;
  });
  if (controls) return WesternReading::Impossible;
  // Windows-1252 is one byte a character: a byte's neighbours are the
  // character's.
  bool inWord = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) continue;
    if ((i > 0 && IsAsciiLetter(static_cast<unsigned char>(bytes[i - 1]))) ||
        (i + 1 < bytes.size() && IsAsciiLetter(static_cast<unsigned char>(bytes[i + 1]))))
      inWord = true;
  }
  return latin && inWord ? WesternReading::Latin : WesternReading::Unclear;
}

std::string Normalised(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != '-' && c != '_') out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return out;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char first = byte(i);
    if (first < 0x80) {
      ++i;
      continue;
    }
    // The length, and the range of the second byte, which rules out the
    // overlong forms, the surrogates and what lies past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
      length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
      length = 3;
      if (first == 0xE0) low = 0xA0;
      if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
      length = 4;
      if (first == 0xF0) low = 0x90;
      if (first == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    if (byte(i + 1) < low || byte(i + 1) > high) return false;
    for (std::size_t k = 2; k < length; ++k)
      if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return false;
    i += length;
  }
  return true;
}

std::uint32_t Utf8CodePointAt(std::string_view text, std::size_t i, std::size_t& length) {
  const auto first = static_cast<unsigned char>(text[i]);
  const std::size_t full = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
  length = std::min(full, text.size() - i);
  std::uint32_t c = full == 1 ? first : first & (0x7F >> full);
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return c;
}

EntryEncoding DetectEntryEncoding(std::string_view bytes, bool japaneseLocale) {
  if (IsValidUtf8(bytes)) return EntryEncoding::Utf8;
  Reading shiftJis = ReadAs(bytes, EntryEncoding::ShiftJis);
  Reading eucJp = ReadAs(bytes, EntryEncoding::EucJp);
  if (!IsCandidate(shiftJis) && !IsCandidate(eucJp)) return EntryEncoding::Windows1252;
  const Reading* best = &shiftJis;
  if (!IsCandidate(shiftJis)) {
    best = &eucJp;
  } else if (IsCandidate(eucJp)) {
    shiftJis.confidence = DetectorConfidence(bytes, EntryEncoding::ShiftJis);
    eucJp.confidence = DetectorConfidence(bytes, EntryEncoding::EucJp);
    if (Likelier(eucJp, shiftJis)) best = &eucJp;
  }
  if (best->kana) return best->encoding;
  switch (ReadAsWindows1252(bytes)) {
  case WesternReading::Impossible: return best->encoding;
  case WesternReading::Latin: return EntryEncoding::Windows1252;
  case WesternReading::Unclear: break;
  }
  return japaneseLocale ? best->encoding : EntryEncoding::Windows1252;
}

std::string DecodeEntryText(std::string_view bytes, EntryEncoding encoding) {
  if (encoding == EntryEncoding::Utf8 && IsValidUtf8(bytes)) return std::string(bytes);
  return DecodeLeniently(bytes, encoding);
}

DecodedText DecodeOutsideText(std::string_view bytes, bool japaneseLocale) {
  DecodedText decoded;
  decoded.encoding = DetectEntryEncoding(bytes, japaneseLocale);
  decoded.utf8 = DecodeEntryText(bytes, decoded.encoding);
  return decoded;
}

DecodedText DecodeOutsideText(std::string_view bytes) {
  return DecodeOutsideText(bytes, brisko::platform::IsJapaneseLocale());
}

std::optional<std::string> EncodeEntryText(std::string_view utf8, EntryEncoding encoding) {
  if (encoding == EntryEncoding::Utf8) {
    if (!IsValidUtf8(utf8)) return std::nullopt;
    return std::string(utf8);
  }
  return brisko::cddb::EncodeStrictly(utf8, encoding);
}

const char* EntryEncodingName(EntryEncoding encoding) {
  switch (encoding) {
  case EntryEncoding::Utf8: return "UTF-8";
  case EntryEncoding::ShiftJis: return "Shift_JIS";
  case EntryEncoding::EucJp: return "EUC-JP";
  case EntryEncoding::Windows1252: return "Windows-1252";
  }
  return "UTF-8";
}

std::optional<EntryEncoding> EntryEncodingFromName(std::string_view name) {
  for (EntryEncoding encoding : {EntryEncoding::Utf8, EntryEncoding::ShiftJis, EntryEncoding::EucJp,
                                 EntryEncoding::Windows1252})
    if (Normalised(name) == Normalised(EntryEncodingName(encoding))) return encoding;
  return std::nullopt;
}
