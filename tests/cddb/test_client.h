//===- tests/cddb/test_client.h - A client with fixed names ------*- C++ -*-===//
//
// A derived client for the tests: it replaces the user and host names
// (through the table of virtual operations, as any derived client may) so
// that requests have known bytes, and opens the protected exchange.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>

#include "cddb/cddb_client.h"

namespace brisko::test {

class TestClient : public CCddbClient {
public:
  std::string LocalUserName() override { return m_userName; }
  std::string LocalHostName() override { return m_hostName; }

  using CCddbClient::BuildRequest;
  using CCddbClient::RunCommand;

  std::string m_userName = "alice";
  std::string m_hostName = "pc1";
};

} // namespace brisko::test
