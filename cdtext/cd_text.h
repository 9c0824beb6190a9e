//===- cdtext/cd_text.h - The titles a disc carries itself -------*- C++ -*-===//
//
// CD-Text: titles and performers that an audio CD carries in its lead-in,
// in up to eight blocks, one per language. A drive returns them, and a
// `.cdt` file beside a virtual drive's TOC file holds them, as READ
// TOC/PMA/ATIP format 5 answers: a 4-byte header (the length of what
// follows the length field, big-endian, then two reserved bytes) and 18-byte
// packs. tools/cdtext_writer.py writes the same form and describes a pack.
//
// The decoder reads the title (0x80), performer (0x81) and size-information
// (0x8F) packs and converts every string to UTF-8 from its block's character
// code (ISO-8859-1, ASCII or MS-JIS, the Microsoft form of Shift_JIS). It
// trusts nothing: a pack whose CRC is wrong is dropped, and a string that a
// dropped or missing pack leaves incomplete is left out, never shown cut; a
// header whose length disagrees with the bytes there, a partial last pack,
// tracks past 99 and unknown pack types are passed over.
//
// Free of Qt and of the locale: the caller says which language it prefers.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace brisko::cdtext {

inline constexpr std::uint8_t kLanguageEnglish = 0x09;
inline constexpr std::uint8_t kLanguageJapanese = 0x69;

inline constexpr std::uint8_t kCharacterIso8859_1 = 0x00;
inline constexpr std::uint8_t kCharacterAscii = 0x01;
inline constexpr std::uint8_t kCharacterMsJis = 0x80;

// The most a drive can return: eight blocks of 256 packs, and the header.
inline constexpr std::size_t kMaxCdTextBytes = 4 + 8 * 256 * 18;

// One block: one language's titles and performers, in UTF-8. The maps are
// keyed by track number as the disc numbers its tracks, 0 for the album; a
// track without a string, with an empty one, or whose string was left out
// has no key.
struct CdTextBlock {
  int number = 0;                 // 0 to 7
  std::uint8_t language = 0;      // EBU code; 0 when no size information says
  std::uint8_t characterCode = 0; // kCharacter...; others are kept but not decoded
  bool doubleByte = false;        // its text packs say so, or its code is MS-JIS
  bool hasSizeInfo = false;       // the block's size-information packs were read
  int firstTrack = 1;             // from the size information, else 1
  int lastTrack = 0;              // from the size information, else the last track seen
  std::map<int, std::string> titles;
  std::map<int, std::string> performers;
};

struct CdText {
  std::vector<CdTextBlock> blocks; // ascending block numbers, only blocks with packs
  int droppedPacks = 0;            // packs with a wrong CRC or an impossible header
};

// Decodes what READ TOC/PMA/ATIP format 5 returned (header included).
// Anything that is not CD-Text gives no blocks.
CdText DecodeCdText(const std::uint8_t* data, std::size_t size);
CdText DecodeCdText(const std::vector<std::uint8_t>& data);

// CRC-16 as the packs carry it (polynomial 0x1021, initial value 0), before
// the inversion the pack stores.
std::uint16_t CdTextCrc(const std::uint8_t* data, std::size_t size);

// Which language a reader prefers.
enum class CdTextPreference {
  English,  // English, otherwise the first block
  Japanese, // Japanese, otherwise English, otherwise the first block
};

// The preference of a locale name as LC_ALL, LC_MESSAGES or LANG give it:
// Japanese for "ja" and "ja_JP..." names, English otherwise.
CdTextPreference CdTextPreferenceFromLocaleName(std::string_view name);

// The block a reader of `preference` gets, among those whose character code
// is decoded; nullptr when there is none.
const CdTextBlock* ChooseCdTextBlock(const CdText& text, CdTextPreference preference);

// The blocks as text, in UTF-8, one "Key: value" line each, for a listing
// of a disc's CD-Text (empty strings are left out):
//     Block 0: English (0x09), ISO-8859-1 (0x00), chosen
//     Album title: Harbour Lights
//     Album performer: The Brisko Ensemble
//     Track 01 title: Morning Tide
//     Track 01 performer: The Brisko Ensemble
// Every string from the disc goes through `printable` first (the
// application's rules for outside text); by default, control characters
// become spaces so that each value keeps its own line. Empty when there are
// no blocks.
std::string FormatCdText(const CdText& text, CdTextPreference preference,
                         const std::function<std::string(const std::string&)>& printable = {});

} // namespace brisko::cdtext
