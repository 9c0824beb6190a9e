//===- musicbrainz/musicbrainz_disc_id.cpp - The disc ID computed here ----===//
#include "musicbrainz/musicbrainz_disc_id.h"

#include <cstdint>
#include <cstdio>

#include "musicbrainz/sha1_digest.h"

namespace {

// The lead-out and one offset for each track number the format has room
// for, as libdiscid keeps them.
constexpr int kSlots = 100;
// libdiscid takes no disc longer than 90 minutes.
constexpr std::int32_t kMaxLeadOut = 90 * 60 * 75;

// The service's base64 alphabet: URL-safe, and '-' for the padding.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._";
constexpr char kPad = '-';

std::string Base64(const Sha1Digest& digest) {
  std::string text;
  for (std::size_t i = 0; i < digest.size(); i += 3) {
    const std::size_t left = digest.size() - i;
    const std::uint32_t group = std::uint32_t{digest[i]} << 16 |
                                (left > 1 ? std::uint32_t{digest[i + 1]} << 8 : 0) |
                                (left > 2 ? std::uint32_t{digest[i + 2]} : 0);
    text += kAlphabet[group >> 18 & 63];
    text += kAlphabet[group >> 12 & 63];
    text += left > 1 ? kAlphabet[group >> 6 & 63] : kPad;
    text += left > 2 ? kAlphabet[group & 63] : kPad;
  }
  return text;
}

} // namespace

std::string ComputeMusicBrainzDiscId(const MusicBrainzToc& toc) {
  const int count = toc.lastTrack - toc.firstTrack + 1;
  if (toc.firstTrack < 1 || count < 1 || toc.lastTrack >= kSlots ||
      static_cast<std::size_t>(count) != toc.offsets.size() || toc.leadOut > kMaxLeadOut)
    return {};
  std::int32_t slots[kSlots] = {};
  slots[0] = toc.leadOut;
  for (int i = 0; i < count; ++i) slots[toc.firstTrack + i] = toc.offsets[static_cast<std::size_t>(i)];
  // As libdiscid checks them: the slots below the first track count, as
  // zeros, in the order.
  for (int i = 1; i <= toc.lastTrack; ++i)
    if (slots[i] > slots[0] || (i > 1 && slots[i - 1] > slots[i])) return {};

  char text[2 * 2 + kSlots * 8 + 1];
  int at = std::snprintf(text, sizeof text, "%02X%02X", static_cast<unsigned>(toc.firstTrack),
                         static_cast<unsigned>(toc.lastTrack));
  // A negative offset is written as its 32-bit pattern, as libdiscid's
  // "%08X" of an int writes it.
  for (const std::int32_t slot : slots)
    at += std::snprintf(text + at, sizeof text - static_cast<std::size_t>(at), "%08X",
                        static_cast<unsigned>(static_cast<std::uint32_t>(slot)));
  Sha1Digest digest{};
  if (!ComputeSha1(std::string_view{text, static_cast<std::size_t>(at)}, digest)) return {};
  return Base64(digest);
}
