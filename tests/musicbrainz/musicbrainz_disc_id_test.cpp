//===- tests/musicbrainz/musicbrainz_disc_id_test.cpp - The computed disc ID, known answers -===//
//
// The disc ID computed here, over the system's SHA-1 (BCrypt on Windows,
// libcrypto elsewhere), against IDs libdiscid gave once for the same TOCs.
// On Windows this is what holds the computed ID to libdiscid's.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "musicbrainz/musicbrainz_disc_id.h"
#include "musicbrainz/sha1_digest.h"

namespace {

std::vector<std::int32_t> Spaced(int count, std::int32_t first, std::int32_t step) {
  std::vector<std::int32_t> offsets;
  for (int i = 0; i < count; ++i) offsets.push_back(first + i * step);
  return offsets;
}

TEST(MusicBrainzDiscId, KnownAnswersOfLibDiscId) {
  struct TestCase {
    const char* name;
    MusicBrainzToc toc;
    const char* discId; // libdiscid's
  };
  const TestCase cases[] = {
      // The example of the service's own description of the disc ID.
      {"six tracks", {1, 6, 95462, {150, 15363, 32314, 46592, 63414, 80489}}, "49HHV7Eb8UKF3aQiNmu1GR8vKTY-"},
      // The sample discs of samples/discs.
      {"sample", {1, 3, 62036, {150, 19157, 40795}}, "_QP7WfNBD95JYTkFYuJqI4Vf5f0-"},
      {"japanese", {1, 4, 70560, {150, 17250, 33980, 52111}}, "H3XEMCnNreCiFC17uVdnleONGfs-"},
      {"twelve",
       {1, 12, 205872, {150, 16365, 34707, 48817, 68904, 86637, 101638, 121118, 134445, 151349, 172415, 186997}},
       "rhwEDuGRvoBXouvMFuHchMnHkXQ-"},
      {"one track", {1, 1, 20000, {150}}, "vqTXXJKiuhBULri5fBp9_cTNgIo-"},
      {"99 tracks", {1, 99, 400000, Spaced(99, 150, 4000)}, "Ewu3rFkY.q3HEXyU26pL51compE-"},
      {"the first track 3", {3, 5, 60000, {150, 20000, 40000}}, "IeHJ.FDAhjIGiXCM7Vk4j0t8lt8-"},
      {"the first track 99", {99, 99, 60000, {150}}, "aBb0AkROoiDuYmB6ZVQAAWxxaeo-"},
      {"the longest lead-out", {1, 2, 405000, {150, 200000}}, "_a4eDAfc.w2bdNzybuM9nB3ilyQ-"},
      {"a negative offset", {1, 2, 60000, {-5, 20000}}, "KRRrsh7LaMYEsut1AGVHptnrDLk-"},
      {"a track at frame 0", {1, 2, 60000, {0, 20000}}, "QzrMmcVTZQNS7PgmPQA67YkyO_Y-"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComputeMusicBrainzDiscId(c.toc), c.discId);
  }
}

TEST(MusicBrainzDiscId, RefusesWhatLibDiscIdRefuses) {
  struct TestCase {
    const char* name;
    MusicBrainzToc toc;
  };
  const TestCase cases[] = {
      {"no tracks", {1, 0, 0, {}}},
      {"the first track 0", {0, 2, 60000, {0, 150, 20000}}},
      {"track 100", {1, 100, 405000, Spaced(100, 150, 4000)}},
      {"fewer offsets than tracks", {1, 3, 60000, {150, 20000}}},
      {"a lead-out a frame too long", {1, 2, 405001, {150, 200000}}},
      {"offsets out of order", {1, 3, 60000, {150, 40000, 20000}}},
      {"an offset after the lead-out", {1, 2, 30000, {150, 40000}}},
      {"the first track 3 at a negative offset", {3, 3, 60000, {-5}}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComputeMusicBrainzDiscId(c.toc), "");
  }
}

// The system's SHA-1 itself, on the known answers of FIPS 180's examples:
// a fault here would show above only as a wrong ID.
TEST(Sha1Digest, KnownAnswers) {
  struct TestCase {
    std::string data;
    const char* hex;
  };
  const TestCase cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.data.substr(0, 60));
    Sha1Digest digest{};
    ASSERT_TRUE(ComputeSha1(c.data, digest));
    std::string hex;
    for (const std::uint8_t byte : digest) {
      hex += "0123456789abcdef"[byte >> 4];
      hex += "0123456789abcdef"[byte & 15];
    }
    EXPECT_EQ(hex, c.hex);
  }
}

} // namespace
