//===- tests/musicbrainz/wine_trusted_root.cpp - A test CA among the user's roots -===//
//
// `wine_trusted_root add|remove CERT.pem`: puts the certificate among the
// current user's trusted roots, or takes it out again. The HTTPS tests
// under Wine run it around the test binary, in the tests' own prefix: Wine
// reads the root store once per process, so the test binary cannot trust
// a certificate for itself once it has started.
//
//===----------------------------------------------------------------------===//
#include <windows.h>

#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct StoreCloser {
  void operator()(void* store) const { CertCloseStore(store, 0); }
};
struct ContextFreer {
  void operator()(const CERT_CONTEXT* context) const { CertFreeCertificateContext(context); }
};

std::vector<BYTE> DerOfPem(const char* file) {
  std::ifstream in(file, std::ios::binary);
  const std::string pem{std::istreambuf_iterator<char>{in}, {}};
  DWORD size = 0;
  if (pem.empty() || !CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                                           nullptr, &size, nullptr, nullptr))
    return {};
  std::vector<BYTE> der(size);
  if (!CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(), &size,
                            nullptr, nullptr))
    return {};
  der.resize(size);
  return der;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "add") != 0 && std::strcmp(argv[1], "remove") != 0)) {
    std::fprintf(stderr, "usage: wine_trusted_root add|remove CERT.pem\n");
    return 2;
  }
  const std::vector<BYTE> der = DerOfPem(argv[2]);
  const std::unique_ptr<const CERT_CONTEXT, ContextFreer> certificate{
      der.empty() ? nullptr
                  : CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()))};
  if (!certificate) {
    std::fprintf(stderr, "wine_trusted_root: %s holds no certificate\n", argv[2]);
    return 1;
  }
  const std::unique_ptr<void, StoreCloser> store{
      CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root")};
  if (!store) {
    std::fprintf(stderr, "wine_trusted_root: no Root store (%lu)\n", GetLastError());
    return 1;
  }
  if (std::strcmp(argv[1], "add") == 0)
    return CertAddCertificateContextToStore(store.get(), certificate.get(), CERT_STORE_ADD_REPLACE_EXISTING, nullptr)
               ? 0
               : 1;
  // The store's own copy is the one to delete; deleting frees it.
  PCCERT_CONTEXT held =
      CertFindCertificateInStore(store.get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, certificate.get(), nullptr);
  return held != nullptr && CertDeleteCertificateFromStore(held) ? 0 : 1;
}
