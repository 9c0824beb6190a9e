//===- musicbrainz/sha1_digest_openssl.cpp - SHA-1 by libcrypto -----------===//
#include "musicbrainz/sha1_digest.h"

#include <openssl/evp.h>

bool ComputeSha1(std::string_view data, Sha1Digest& digest) {
  unsigned int size = 0;
  // EVP_Digest makes and frees its own context on every path.
  return EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha1(), nullptr) == 1 &&
         size == digest.size();
}
