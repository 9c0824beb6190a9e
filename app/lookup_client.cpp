//===- app/lookup_client.cpp - A client set up from a lookup's config -----===//
#include "app/lookup_client.h"

// Copies the timeouts, client name and proxy into the base client's fields, but keeps the hello
// words apart: each override returns its word when set and otherwise asks the base class, so one
// can be replaced without the other.
CLookupClient::CLookupClient(const LookupConfig& config)
    : m_helloUser(config.helloUser), m_helloHost(config.helloHost) {
  m_timeout = config.timeout;
  m_connectTimeout = config.connectTimeout;
  m_clientName = config.clientName;
  m_clientVersion = config.clientVersion;
  m_proxyHost = config.proxyHost;
  m_proxyPort = config.proxyPort;
  m_proxyUser = config.proxyUser;
  m_proxyPassword = config.proxyPassword;
}

std::string CLookupClient::LocalUserName() {
  return m_helloUser.empty() ? CCddbClient::LocalUserName() : m_helloUser;
}

std::string CLookupClient::LocalHostName() {
  return m_helloHost.empty() ? CCddbClient::LocalHostName() : m_helloHost;
}
