//===- app/lookup_client.h - A client set up from a lookup's config -*- C++ -*-===//
#pragma once

#include <string>

#include "app/lookup_config.h"
#include "cddb/cddb_client.h"

// A CDDB client with the settings of a LookupConfig. The hello words, when
// the config names them, replace the login and host name.
class CLookupClient : public CCddbClient {
public:
  explicit CLookupClient(const LookupConfig& config);

  std::string LocalUserName() override;
  std::string LocalHostName() override;

private:
  std::string m_helloUser;
  std::string m_helloHost;
};
