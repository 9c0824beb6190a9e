//===- cdtext/cd_text_format.cpp - Choosing and listing CD-Text blocks ----===//
#include <algorithm>
#include <cstdio>

#include "cdtext/cd_text.h"
#include "cdtext/cd_text_charset_p.h"
#include "platform/system/messages_locale.h"

namespace brisko::cdtext {
namespace {

// Chooses the block that suits a language preference and writes all blocks out as a text listing.
// The choice skips blocks whose character code cannot be decoded, while the listing still gives
// such a block its header line. FormatCdText calls ChooseCdTextBlock itself to mark the chosen
// block, so the mark agrees with what a caller gets for the same preference.
const CdTextBlock* FindLanguage(const CdText& text, std::uint8_t language) {
  for (const CdTextBlock& block : text.blocks) {
    if (block.language == language && IsDecodedCharacterCode(block.characterCode)) return &block;
  }
  return nullptr;
}

std::string LanguageName(std::uint8_t code) {
  // The EBU codes that discs use; any other is shown by its number alone.
  switch (code) {
  case 0x00: return "unknown";
  case 0x08: return "German";
  case kLanguageEnglish: return "English";
  case 0x0A: return "Spanish";
  case 0x0F: return "French";
  case 0x15: return "Italian";
  case 0x1D: return "Dutch";
  case 0x56: return "Russian";
  case 0x65: return "Korean";
  case kLanguageJapanese: return "Japanese";
  case 0x75: return "Chinese";
  default: return "other language";
  }
}

// The codes labelled "not decoded" here must stay the ones IsDecodedCharacterCode rejects; the two
// lists are kept separately.
std::string CharacterCodeName(std::uint8_t code) {
  switch (code) {
  case kCharacterIso8859_1: return "ISO-8859-1";
  case kCharacterAscii: return "ASCII";
  case kCharacterMsJis: return "MS-JIS";
  case 0x81: return "Korean, not decoded";
  case 0x82: return "Mandarin Chinese, not decoded";
  default: return "unknown, not decoded";
  }
}

std::string Hex(std::uint8_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

// Puts one space in place of each control byte, so a line break inside a title cannot split a line
// of the listing. The bytes of a multi-byte UTF-8 character are all 0x80 or above and pass
// unchanged.
std::string WithoutControls(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return out;
}

} // namespace

CdTextPreference CdTextPreferenceFromLocaleName(std::string_view name) {
  return platform::IsJapaneseLocaleName(name) ? CdTextPreference::Japanese : CdTextPreference::English;
}

// Falls back in steps: Japanese if preferred, then English, then the first decodable block of any
// language. With a Japanese preference, a disc holding German and English blocks gives the English
// one. The result points into `text.blocks`, so it is valid only while `text` lives and its blocks
// stay unchanged; it is null when no block can be decoded.
const CdTextBlock* ChooseCdTextBlock(const CdText& text, CdTextPreference preference) {
  if (preference == CdTextPreference::Japanese) {
    if (const CdTextBlock* block = FindLanguage(text, kLanguageJapanese)) return block;
  }
  if (const CdTextBlock* block = FindLanguage(text, kLanguageEnglish)) return block;
  for (const CdTextBlock& block : text.blocks) {
    if (IsDecodedCharacterCode(block.characterCode)) return &block;
  }
  return nullptr;
}

std::string FormatCdText(const CdText& text, CdTextPreference preference,
                         const std::function<std::string(const std::string&)>& printable) {
  // A `printable` that is set replaces WithoutControls entirely, so control characters are then
  // its own concern.
  const auto shown = [&](const std::string& value) {
    return printable ? printable(value) : WithoutControls(value);
  };
  const CdTextBlock* chosen = ChooseCdTextBlock(text, preference);
  std::string out;
  for (const CdTextBlock& block : text.blocks) {
    // The chosen block is recognised by address, which works because `chosen` points into this
    // same vector.
    out += "Block " + std::to_string(block.number) + ": " + LanguageName(block.language) + " (" +
           Hex(block.language) + "), " + CharacterCodeName(block.characterCode) + " (" +
           Hex(block.characterCode) + ")" + (block.doubleByte ? ", double-byte" : "") +
           (&block == chosen ? ", chosen" : "") + "\n";
    // A missing string and an empty one are treated alike: neither gets a line.
    const auto line = [&](const std::string& key, const std::map<int, std::string>& strings, int track) {
      const auto found = strings.find(track);
      if (found != strings.end() && !found->second.empty()) out += key + ": " + shown(found->second) + "\n";
    };
    line("Album title", block.titles, 0);
    line("Album performer", block.performers, 0);
    // Strings may exist for tracks beyond `lastTrack`, so the highest key of each ordered map
    // counts too: lastTrack 10 with a title for track 12 lists up to 12.
    const int last = std::max({block.lastTrack, block.titles.empty() ? 0 : block.titles.rbegin()->first,
                               block.performers.empty() ? 0 : block.performers.rbegin()->first});
    // Starts at 1 at the lowest, since key 0 is the album and has been written above.
    for (int track = std::max(block.firstTrack, 1); track <= last; ++track) {
      char number[16];
      std::snprintf(number, sizeof number, "%02d", track);
      line(std::string{"Track "} + number + " title", block.titles, track);
      line(std::string{"Track "} + number + " performer", block.performers, track);
    }
  }
  return out;
}

} // namespace brisko::cdtext
