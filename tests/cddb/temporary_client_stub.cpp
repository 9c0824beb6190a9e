//===- tests/cddb/temporary_client_stub.cpp - TEMPORARY link stand-ins ---===//
//
// TEMPORARY: stand-ins for the CCddbClient functions of the client core that
// are not merged yet, so that the parser tests and fuzz targets link. Only
// the parsers are exercised while they are in use; every command run through
// them fails as if the server could not be reached. See
// temporary_client_stub.cmake, which drops each one once the real one exists.
//
//===----------------------------------------------------------------------===//
#include "cddb/cddb_client.h"

#ifdef BRISKO_STUB_HelloParameters
std::string CCddbClient::HelloParameters() { return {}; }
#endif
#ifdef BRISKO_STUB_LocalUserName
std::string CCddbClient::LocalUserName() { return {}; }
#endif
#ifdef BRISKO_STUB_LocalHostName
std::string CCddbClient::LocalHostName() { return {}; }
#endif
#ifdef BRISKO_STUB_ReceiveResponse
BOOL CCddbClient::ReceiveResponse(CClientSocket&, char*, int, const char*, CResponseBuffer&, int,
                                  BOOL) {
  return FALSE;
}
#endif
#ifdef BRISKO_STUB_RunCommand
BOOL CCddbClient::RunCommand(const CCddbServer&, const std::string&, BOOL,
                             const std::function<BOOL(char*)>&) {
  m_lastError = 0;
  return FALSE;
}
#endif
