//===- tests/cddb/command_peer.h - Running a command against a peer -*- C++ -*-===//
//
// Shared pieces of the loopback tests of Status, Query and Read: the
// known request texts of the test client, HTTP framing of a CDDB answer,
// and a harness that runs one command against a scripted peer on the
// virtual clock and records the client's state afterwards.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cddb/cddb_server.h"
#include "platform/system/last_error.h"
#include "platform/system/virtual_tick_clock.h"
#include "tests/cddb/test_client.h"
#include "tests/support/scripted_peer.h"

namespace brisko::test {

// The hello parameter of TestClient with the default settings.
inline const std::string kHello = "hello=alice+pc1+Tavrel+1.15&proto=4";

// A CDDB answer as an HTTP/1.0 server sends it.
inline std::string HttpResponse(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nServer: test\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n\r\n" +
         body;
}

// The client's state once a command has returned.
struct CommandOutcome {
  BOOL result = FALSE;
  std::int32_t clientError = 0;
  DWORD lastError = 0;
  std::string lastResponse;
  std::vector<std::string> requests;
  std::uint64_t virtualMs = 0; // virtual time the command took
};

// Runs `command(client, server)` against a peer that plays `script`, on a
// virtual clock. The client starts with m_lastError 77 and the thread's
// last error 0, so that "untouched" is visible. `setUp` may adjust the
// client and server (a proxy, say) before the command runs.
template <typename Command, typename SetUp>
CommandOutcome RunAgainstPeer(PeerScript script, Command command, SetUp setUp) {
  platform::VirtualTickClock clock{1000};
  platform::ScopedTickClock useClock{clock};
  ScriptedPeer peer{std::move(script), &clock};
  TestClient client;
  client.m_lastError = 77;
  CCddbServer server{TRUE};
  server.m_host = "127.0.0.1";
  server.m_port = peer.Port();
  setUp(client, server, peer.Port());
  SetLastError(0);
  CommandOutcome out;
  out.result = command(client, server);
  out.lastError = GetLastError();
  out.clientError = client.m_lastError;
  out.lastResponse = client.m_lastResponse;
  out.virtualMs = clock.NowMilliseconds() - 1000;
  out.requests = peer.Requests();
  return out;
}

template <typename Command>
CommandOutcome RunAgainstPeer(PeerScript script, Command command) {
  return RunAgainstPeer(std::move(script), command, [](TestClient&, CCddbServer&, std::uint16_t) {});
}

// Sends all requests through a proxy on the peer's port, for the server
// "cddb.example.org" (which is never looked up: only the proxy is).
inline void UseProxy(TestClient& client, CCddbServer& server, std::uint16_t port) {
  client.m_proxyHost = "127.0.0.1";
  client.m_proxyPort = port;
  server.m_host = "cddb.example.org";
  server.m_port = 80; // the default, which the proxied request does not name
}

} // namespace brisko::test
