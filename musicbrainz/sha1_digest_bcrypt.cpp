//===- musicbrainz/sha1_digest_bcrypt.cpp - SHA-1 by BCrypt ----------------===//
//
// BCryptOpenAlgorithmProvider, BCryptCreateHash, BCryptHashData,
// BCryptFinishHash; the provider and the hash object are each held by an
// owner that closes it on every way out (the hash first). Windows 7 wants
// the hash object's memory from the caller; it is asked for its size.
//
//===----------------------------------------------------------------------===//
#include "musicbrainz/sha1_digest.h"

#include <windows.h>

#include <bcrypt.h>

#include <limits>
#include <vector>

namespace {

bool Succeeded(NTSTATUS status) { return status >= 0; }

class CAlgorithmProvider {
public:
  explicit CAlgorithmProvider(LPCWSTR algorithm) {
    if (!Succeeded(BCryptOpenAlgorithmProvider(&m_handle, algorithm, nullptr, 0))) m_handle = nullptr;
  }
  ~CAlgorithmProvider() {
    if (m_handle != nullptr) BCryptCloseAlgorithmProvider(m_handle, 0);
  }
  CAlgorithmProvider(const CAlgorithmProvider&) = delete;
  CAlgorithmProvider& operator=(const CAlgorithmProvider&) = delete;
  BCRYPT_ALG_HANDLE get() const { return m_handle; }

private:
  BCRYPT_ALG_HANDLE m_handle = nullptr;
};

class CHashObject {
public:
  CHashObject(BCRYPT_ALG_HANDLE algorithm, std::vector<UCHAR>& memory) {
    if (!Succeeded(BCryptCreateHash(algorithm, &m_handle, memory.data(), static_cast<ULONG>(memory.size()),
                                    nullptr, 0, 0)))
      m_handle = nullptr;
  }
  ~CHashObject() {
    if (m_handle != nullptr) BCryptDestroyHash(m_handle);
  }
  CHashObject(const CHashObject&) = delete;
  CHashObject& operator=(const CHashObject&) = delete;
  BCRYPT_HASH_HANDLE get() const { return m_handle; }

private:
  BCRYPT_HASH_HANDLE m_handle = nullptr;
};

} // namespace

bool ComputeSha1(std::string_view data, Sha1Digest& digest) {
  if (data.size() > std::numeric_limits<ULONG>::max()) return false;
  const CAlgorithmProvider provider{BCRYPT_SHA1_ALGORITHM};
  if (provider.get() == nullptr) return false;
  DWORD objectSize = 0;
  ULONG written = 0;
  if (!Succeeded(BCryptGetProperty(provider.get(), BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectSize),
                                   sizeof objectSize, &written, 0)))
    return false;
  // Declared before the hash, so that it outlives it.
  std::vector<UCHAR> memory(objectSize);
  const CHashObject hash{provider.get(), memory};
  if (hash.get() == nullptr) return false;
  // BCryptHashData takes a non-const pointer but only reads the input.
  auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(data.data()));
  return Succeeded(BCryptHashData(hash.get(), bytes, static_cast<ULONG>(data.size()), 0)) &&
         Succeeded(BCryptFinishHash(hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0));
}
