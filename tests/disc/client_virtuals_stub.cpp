//===- tests/disc/client_virtuals_stub.cpp - Stand-in client operations ---===//
//
// TEST-ONLY STAND-IN. The client's four virtual operations live in cddb/,
// which is written separately; until they are part of the core library this
// file defines them so that the disc tests can make a CCddbClient. The disc
// operations call none of them. Delete this file once the core has them.
//
//===----------------------------------------------------------------------===//
#include "cddb/cddb_client.h"

std::string CCddbClient::HelloParameters() { return {}; }
std::string CCddbClient::LocalUserName() { return {}; }
std::string CCddbClient::LocalHostName() { return {}; }
BOOL CCddbClient::ReceiveResponse(CClientSocket&, char*, int, const char*, CResponseBuffer&, int, BOOL) {
  return FALSE;
}
