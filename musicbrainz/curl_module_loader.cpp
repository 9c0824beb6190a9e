//===- musicbrainz/curl_module_loader.cpp - The libcurl part, loaded when first needed ===//
//
// The program's side of curl_module.h: the system's HTTPS transport and the
// URL parser load brisko_curl.so at their first use. A module that cannot
// be loaded makes every request fail with the loader's words, as a
// transport that cannot start does.
//
//===----------------------------------------------------------------------===//
#include "musicbrainz/curl_module.h"
#include "musicbrainz/url_host.h"
#include "platform/cancel/blocking_cancel.h"
#include "platform/system/program_module.h"

#include <memory>
#include <utility>

namespace {

using brisko::platform::CProgramModule;

// The module's transport, with the module's handle held while it lives.
class CModuleHttpsTransport final : public CHttpsTransport {
public:
  explicit CModuleHttpsTransport(std::unique_ptr<CProgramModule> module) : m_module{std::move(module)} {
    auto make = reinterpret_cast<BriskoCurlTransportNewFn>(m_module->Symbol(BRISKO_CURL_TRANSPORT_NEW));
    if (make != nullptr) m_transport.reset(make(&brisko::platform::CurrentThreadCancelled));
    if (!m_transport)
      m_error = m_module->Loaded() ? BRISKO_CURL_MODULE " offers no transport" : m_module->Error();
  }

  HttpsResponse Get(const HttpsRequest& request) override {
    if (m_transport) return m_transport->Get(request);
    HttpsResponse response;
    response.result = TransportResult::Failed;
    response.detail = m_error;
    return response;
  }

private:
  // Declared first, so that the transport (the module's code) goes first.
  std::unique_ptr<CProgramModule> m_module;
  std::unique_ptr<CHttpsTransport> m_transport;
  std::string m_error;
};

} // namespace

std::unique_ptr<CHttpsTransport> MakeSystemHttpsTransport() {
  return std::make_unique<CModuleHttpsTransport>(std::make_unique<CProgramModule>(BRISKO_CURL_MODULE));
}

bool UrlHost(const std::string& url, std::string& host) {
  const CProgramModule module{BRISKO_CURL_MODULE};
  auto urlHost = reinterpret_cast<BriskoCurlUrlHostFn>(module.Symbol(BRISKO_CURL_URL_HOST));
  return urlHost != nullptr && urlHost(url, host);
}

bool UrlHostAndPort(const std::string& url, std::string& where) {
  const CProgramModule module{BRISKO_CURL_MODULE};
  auto hostAndPort =
      reinterpret_cast<BriskoCurlUrlHostAndPortFn>(module.Symbol(BRISKO_CURL_URL_HOST_AND_PORT));
  return hostAndPort != nullptr && hostAndPort(url, where);
}
