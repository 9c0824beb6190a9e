//===- musicbrainz/sha1_digest.h - SHA-1 by the system's library -*- C++ -*-===//
//
// The one hash the MusicBrainz disc ID needs, taken from the system's own
// cryptography library rather than written here: BCrypt on Windows
// (sha1_digest_bcrypt.cpp), OpenSSL's libcrypto elsewhere
// (sha1_digest_openssl.cpp).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

using Sha1Digest = std::array<std::uint8_t, 20>;

// The SHA-1 of `data`. False, with `digest` unspecified, when the library
// cannot compute it (no provider, no memory).
bool ComputeSha1(std::string_view data, Sha1Digest& digest);
