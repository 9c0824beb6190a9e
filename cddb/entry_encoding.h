//===- cddb/entry_encoding.h - The encoding of a text from outside -*- C++ -*-===//
//
// A CDDB server sends an entry as it was submitted: UTF-8 from newer
// clients, Shift_JIS (code page 932) or EUC-JP from Japanese ones,
// Windows-1252 (Latin-1) from the rest, with nothing saying which. The
// program decides once, from the entry's bytes, and holds the text as
// UTF-8 from then on:
//
// 1. Valid UTF-8 is UTF-8 (plain ASCII included).
// 2. Otherwise a Japanese reading (Shift_JIS or EUC-JP) is a candidate when
//    the bytes decode cleanly in it (no invalid sequence, no control but TAB,
//    LF and CR, no private-use character: Shift_JIS's user-defined rows are
//    Latin-1's "ôt" in "bientôt") and it holds at least one double-byte
//    character. Half-width
//    katakana alone do not count: Latin-1's accented capitals (À, É, Ä, Ü)
//    are half-width katakana bytes in Shift_JIS, and "ÉTÉ À PARIS" is not
//    Japanese.
// 3. No candidate: Windows-1252. An entry that mixes encodings is invalid in
//    every Japanese one and so reads as Windows-1252, like Latin-1 text.
// 4. Of two candidates, the one holding kana wins; then the one the system's
//    charset detector finds likelier; then the one with fewer half-width
//    katakana; then Shift_JIS.
// 5. A candidate holding kana is Japanese. Without kana (kanji alone, which
//    Latin-1 letters beside ASCII ones pair into: "Frère", "Chœur" and
//    "Don’t" are clean Shift_JIS) the bytes are read as Windows-1252 too:
//    a byte Windows-1252 leaves undefined makes the entry Japanese; Latin
//    letters and punctuation throughout, one of them beside an ASCII letter,
//    make it Windows-1252; anything else is ambiguous, and a Japanese
//    locale takes the Japanese reading, any other locale Windows-1252.
//
// The conversions are the system's: ICU on Linux, MultiByteToWideChar and
// WideCharToMultiByte on Windows (code pages 932, 20932 and 1252). The
// detector is ICU's on both: the system's icu.dll on Windows where it has
// one (Windows 10 version 1903 and later), none elsewhere.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class EntryEncoding { Utf8, ShiftJis, EucJp, Windows1252 };

struct DecodedText {
  std::string utf8;
  EntryEncoding encoding = EntryEncoding::Utf8;
};

// The encoding of `bytes` by the rule above; `japaneseLocale` settles the
// ambiguous case.
EntryEncoding DetectEntryEncoding(std::string_view bytes, bool japaneseLocale);

// `bytes` in `encoding` as UTF-8. A sequence that does not decode (in a file
// that names its encoding wrongly) becomes a replacement character (U+FFFD;
// on Windows what the system makes of it) and decoding goes on.
std::string DecodeEntryText(std::string_view bytes, EntryEncoding encoding);

// `bytes` detected (under the locale in force) and decoded: what every text
// from outside goes through where it enters.
DecodedText DecodeOutsideText(std::string_view bytes);
DecodedText DecodeOutsideText(std::string_view bytes, bool japaneseLocale);

// `utf8` as bytes of `encoding`; nothing when a character is missing there.
std::optional<std::string> EncodeEntryText(std::string_view utf8, EntryEncoding encoding);

// The name an xmcd file records: "UTF-8", "Shift_JIS", "EUC-JP", "Windows-1252".
const char* EntryEncodingName(EntryEncoding encoding);
// The encoding such a name stands for (case and '-'/'_' ignored).
std::optional<EntryEncoding> EntryEncodingFromName(std::string_view name);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The code point that starts at byte `i` of the valid UTF-8 `text`, and in
// `length` how many bytes it takes (none beyond the text's end).
std::uint32_t Utf8CodePointAt(std::string_view text, std::size_t i, std::size_t& length);
