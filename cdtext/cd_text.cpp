//===- cdtext/cd_text.cpp - Decoding CD-Text packs ------------------------===//
//
// The packs of one type in one block carry its strings one after another,
// each pack saying which track its first character belongs to and whether
// that character starts the string. Strings are assembled pack by pack in
// the order the drive returns them; two packs follow each other only when
// their sequence numbers do, so a dropped pack (wrong CRC) breaks the run:
// the string it cut is left out, and the next pack that starts a string
// (character position 0) resumes the run at the track its header names.
//
// The character position of a pack (how many characters of its first
// string earlier packs hold, 15 for 15 or more; a double-byte block's
// writers count the byte index divided by two) says no more to a reader
// than whether the pack starts that string: a run resumed after a dropped
// pack starts with a whole string only at position 0.
//
// A double-byte block is read as MS-JIS is written: a lead byte takes the
// byte after it, whatever that is (a trail byte may be 0x5C or 0x09), a
// string ends at two NULs and a repeat is two TABs. Single-byte characters
// (ASCII in a Japanese title) may stand among the double-byte ones. Which
// blocks are double-byte, their text packs say (bit 7 of the fourth byte),
// or their character code.
//
//===----------------------------------------------------------------------===//
#include "cdtext/cd_text.h"

#include <algorithm>
#include <array>
#include <optional>

#include "cdtext/cd_text_charset_p.h"

namespace brisko::cdtext {
namespace {

constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kPackBytes = 18;
constexpr std::size_t kTextBytes = 12;
constexpr int kMaxTrack = 99;
constexpr int kBlocks = 8;

constexpr std::uint8_t kPackTitle = 0x80;
constexpr std::uint8_t kPackPerformer = 0x81;
constexpr std::uint8_t kPackSizeInfo = 0x8F;

struct Pack {
  const std::uint8_t* bytes = nullptr;

  std::uint8_t Type() const { return bytes[0]; }
  int Track() const { return bytes[1]; }
  std::uint8_t Sequence() const { return bytes[2]; }
  bool DoubleByte() const { return (bytes[3] & 0x80) != 0; }
  int Block() const { return (bytes[3] >> 4) & 0x07; }
  int Position() const { return bytes[3] & 0x0F; }
  const std::uint8_t* Text() const { return bytes + 4; }
};

bool CrcMatches(const std::uint8_t* pack) {
  const std::uint16_t stored = static_cast<std::uint16_t>((pack[16] << 8) | pack[17]);
  return static_cast<std::uint16_t>(~CdTextCrc(pack, 16)) == stored;
}

// Builds the raw strings (bytes in the block's code) of one pack type.
class StringAssembler {
public:
  StringAssembler(bool doubleByte, int firstTrack) : m_doubleByte{doubleByte}, m_firstTrack{firstTrack} {}

  void Add(const Pack& pack) {
    const bool follows = m_havePrevious && pack.Sequence() == static_cast<std::uint8_t>(m_previous + 1) &&
                         pack.Track() == m_track;
    if (!follows) {
      // A new run: whatever was being built is incomplete.
      m_current.clear();
      m_pendingLead = m_pendingNul = false;
      m_track = pack.Track();
      m_whole = pack.Position() == 0;
    }
    m_havePrevious = true;
    m_previous = pack.Sequence();
    for (std::size_t i = 0; i < kTextBytes; ++i) Take(pack.Text()[i]);
  }

  std::map<int, std::string>& Strings() { return m_strings; }

private:
  void Take(std::uint8_t byte) {
    if (!m_doubleByte) {
      if (byte == 0) Finish();
      else m_current.push_back(static_cast<char>(byte));
      return;
    }
    if (m_pendingLead) {
      m_pendingLead = false;
      if (byte != 0) {
        m_current.push_back(static_cast<char>(byte));
        return;
      }
      // A lead byte cut short by the terminator: kept, the converter marks it.
    } else if (m_pendingNul) {
      m_pendingNul = false;
      if (byte == 0) {
        Finish();
        return;
      }
      // A lone NUL is padding, not an end.
    }
    if (byte == 0) {
      m_pendingNul = true;
    } else {
      m_current.push_back(static_cast<char>(byte));
      m_pendingLead = IsMsJisLeadByte(byte);
    }
  }

  void Finish() {
    // An empty string names nothing; the NULs that pad the last pack are
    // empty strings too.
    if (m_whole && m_track <= kMaxTrack && !m_current.empty()) m_strings.emplace(m_track, m_current);
    m_current.clear();
    m_whole = true;
    m_track = m_track == 0 ? std::max(m_firstTrack, 1) : m_track + 1;
  }

  bool m_doubleByte;
  int m_firstTrack;
  std::map<int, std::string> m_strings;
  std::string m_current;
  int m_track = 0;
  bool m_whole = false; // m_current holds its string from the first character
  bool m_pendingLead = false;
  bool m_pendingNul = false;
  bool m_havePrevious = false;
  std::uint8_t m_previous = 0;
};

// What the three size-information packs of a block say.
struct SizeInfo {
  std::array<const std::uint8_t*, 3> texts{};
  bool Complete() const { return texts[0] != nullptr && texts[1] != nullptr && texts[2] != nullptr; }
};

// A TAB string (two TABs in a double-byte block) is the previous track's
// string; the album and the first track have none before them.
void ResolveRepeats(std::map<int, std::string>& strings, bool doubleByte, int firstTrack) {
  const std::string tab = doubleByte ? "\t\t" : "\t";
  for (auto it = strings.begin(); it != strings.end();) {
    if (it->second != tab) {
      ++it;
      continue;
    }
    const int track = it->first;
    const auto previous = track > firstTrack ? strings.find(track - 1) : strings.end();
    if (previous == strings.end()) {
      it = strings.erase(it);
    } else {
      it->second = previous->second;
      ++it;
    }
  }
}

std::map<int, std::string> Converted(const std::map<int, std::string>& raw, std::uint8_t characterCode) {
  std::map<int, std::string> out;
  for (const auto& [track, bytes] : raw) {
    if (std::optional<std::string> text = Utf8FromCdText(characterCode, bytes)) out.emplace(track, *text);
  }
  return out;
}

} // namespace

std::uint16_t CdTextCrc(const std::uint8_t* data, std::size_t size) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= static_cast<std::uint16_t>(data[i] << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

CdText DecodeCdText(const std::vector<std::uint8_t>& data) { return DecodeCdText(data.data(), data.size()); }

CdText DecodeCdText(const std::uint8_t* data, std::size_t size) {
  CdText result;
  if (data == nullptr || size < kHeaderBytes) return result;
  // The length counts the bytes after itself. Neither it nor the size
  // given is trusted alone: the packs are those inside both.
  const std::size_t stated = static_cast<std::size_t>((data[0] << 8) | data[1]) + 2;
  const std::size_t end = std::min(stated, size);
  const std::size_t packCount = end > kHeaderBytes ? (end - kHeaderBytes) / kPackBytes : 0;

  std::array<std::vector<Pack>, kBlocks> packs;
  std::array<SizeInfo, kBlocks> sizeInfo;
  for (std::size_t i = 0; i < packCount; ++i) {
    const Pack pack{data + kHeaderBytes + i * kPackBytes};
    if (pack.Type() < 0x80 || pack.Type() > 0x8F || !CrcMatches(pack.bytes)) {
      ++result.droppedPacks;
      continue;
    }
    if (pack.Type() == kPackSizeInfo) {
      // Three packs, numbered 0 to 2 in the track field.
      SizeInfo& info = sizeInfo[static_cast<std::size_t>(pack.Block())];
      if (pack.Track() <= 2) info.texts[static_cast<std::size_t>(pack.Track())] = pack.Text();
      continue;
    }
    // Bit 7 of the track number marks extension packs, which carry nothing
    // read here; a track past 99 is no track at all.
    if (pack.Track() > kMaxTrack) {
      ++result.droppedPacks;
      continue;
    }
    packs[static_cast<std::size_t>(pack.Block())].push_back(pack);
  }

  // Every block's size information lists the languages of all blocks.
  std::array<std::uint8_t, kBlocks> languages{};
  for (const SizeInfo& info : sizeInfo) {
    if (info.texts[2] == nullptr) continue;
    for (int b = 0; b < kBlocks; ++b) {
      std::uint8_t& language = languages[static_cast<std::size_t>(b)];
      if (language == 0) language = info.texts[2][4 + b];
    }
  }

  for (int b = 0; b < kBlocks; ++b) {
    const std::vector<Pack>& blockPacks = packs[static_cast<std::size_t>(b)];
    const SizeInfo& info = sizeInfo[static_cast<std::size_t>(b)];
    if (blockPacks.empty() && info.texts[0] == nullptr) continue;
    CdTextBlock block;
    block.number = b;
    block.language = languages[static_cast<std::size_t>(b)];
    if (info.texts[0] != nullptr) {
      block.hasSizeInfo = true;
      block.characterCode = info.texts[0][0];
      block.firstTrack = std::clamp<int>(info.texts[0][1], 1, kMaxTrack);
      block.lastTrack = std::clamp<int>(info.texts[0][2], 0, kMaxTrack);
    }
    // Double-byte when the text packs say so, or when the block's code is
    // MS-JIS, a double-byte code. Never from the size-information packs:
    // they are binary, and writers leave their flag clear (libburn does)
    // even in a Japanese block. A block without size information is taken
    // to be MS-JIS when double-byte.
    const bool flagged = std::any_of(blockPacks.begin(), blockPacks.end(), [](const Pack& pack) {
      return (pack.Type() == kPackTitle || pack.Type() == kPackPerformer) && pack.DoubleByte();
    });
    block.doubleByte = flagged || (block.hasSizeInfo && block.characterCode == kCharacterMsJis);
    if (!block.hasSizeInfo) block.characterCode = block.doubleByte ? kCharacterMsJis : kCharacterIso8859_1;

    StringAssembler titles{block.doubleByte, block.firstTrack};
    StringAssembler performers{block.doubleByte, block.firstTrack};
    for (const Pack& pack : blockPacks) {
      if (pack.Type() == kPackTitle) titles.Add(pack);
      else if (pack.Type() == kPackPerformer) performers.Add(pack);
    }
    ResolveRepeats(titles.Strings(), block.doubleByte, block.firstTrack);
    ResolveRepeats(performers.Strings(), block.doubleByte, block.firstTrack);
    block.titles = Converted(titles.Strings(), block.characterCode);
    block.performers = Converted(performers.Strings(), block.characterCode);
    if (!block.hasSizeInfo) {
      for (const auto* strings : {&block.titles, &block.performers}) {
        if (!strings->empty()) block.lastTrack = std::max(block.lastTrack, strings->rbegin()->first);
      }
    }
    result.blocks.push_back(std::move(block));
  }
  return result;
}

} // namespace brisko::cdtext
