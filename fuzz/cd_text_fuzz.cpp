//===- fuzz/cd_text_fuzz.cpp - Fuzz target for the CD-Text pack decoder ---===//
//
// What a drive or a `.cdt` file answers is outside input. The decoder must
// not crash on it, and what it gives must be what the rest of the program
// trusts: UTF-8 strings, track numbers a disc can have, a chosen block it
// decodes, a listing with one value per line. Inputs whose first byte is
// odd get every pack's CRC made right first, so that the fuzzer reaches the
// string assembly instead of the CRC check.
//
//===----------------------------------------------------------------------===//
#include <cstdint>
#include <string>
#include <vector>

#include "cdtext/cd_text.h"
#include "fuzz/fuzz_input.h"

namespace {

using brisko::fuzz::Check;
using namespace brisko::cdtext;

bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

void CheckStrings(const std::map<int, std::string>& strings) {
  for (const auto& [track, text] : strings) {
    Check(track >= 0 && track <= 99);
    Check(!text.empty() && IsUtf8(text));
    Check(text.find('\0') == std::string::npos);
  }
}

void CheckDecoded(const std::vector<std::uint8_t>& data) {
  const CdText text = DecodeCdText(data);
  Check(text.droppedPacks >= 0);
  for (std::size_t i = 0; i < text.blocks.size(); ++i) {
    const CdTextBlock& block = text.blocks[i];
    Check(block.number >= 0 && block.number < 8);
    Check(i == 0 || text.blocks[i - 1].number < block.number);
    Check(block.firstTrack >= 1 && block.firstTrack <= 99 && block.lastTrack >= 0 && block.lastTrack <= 99);
    CheckStrings(block.titles);
    CheckStrings(block.performers);
  }
  for (CdTextPreference preference : {CdTextPreference::English, CdTextPreference::Japanese}) {
    const CdTextBlock* chosen = ChooseCdTextBlock(text, preference);
    Check(chosen == nullptr || chosen->characterCode == 0x00 || chosen->characterCode == 0x01 ||
          chosen->characterCode == 0x80);
    const std::string listing = FormatCdText(text, preference);
    Check(IsUtf8(listing));
    Check(text.blocks.empty() == listing.empty());
    for (const char c : listing) Check(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  if (size > 0 && (data[0] & 1) != 0) {
    for (std::size_t at = 4; at + 18 <= bytes.size(); at += 18) {
      const std::uint16_t crc = static_cast<std::uint16_t>(~CdTextCrc(bytes.data() + at, 16));
      bytes[at + 16] = static_cast<std::uint8_t>(crc >> 8);
      bytes[at + 17] = static_cast<std::uint8_t>(crc & 0xFF);
    }
  }
  CheckDecoded(bytes);
  return 0;
}
