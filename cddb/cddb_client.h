//===- cddb/cddb_client.h - The CDDB client object ---------------*- C++ -*-===//
//
// The one object through which the program reaches both the CD drive and a
// CDDB server: the client's settings, its disc operations (defined in disc/),
// the request framing and response reading, the response text helpers and
// the three commands with their parsers.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cddb/cddb_server.h"
#include "cddb/cddb_settings.h"
#include "cddb/disc_entry.h"
#include "cddb/disc_match.h"
#include "cddb/entry_encoding.h"
#include "cddb/server_status.h"
#include "disc/toc.h"
#include "platform/system/windows_types.h"

class CClientSocket;
class CResponseBuffer;

// How the last command's exchange with the server ended. The last-error
// conventions fold every incomplete response into WSAEPROTONOSUPPORT; this
// keeps apart what the user is told apart, beside them.
enum class CddbExchangeEnd {
  None,           // no exchange ran (a Toc without tracks is refused unsent)
  SocketFailed,   // no socket could be made
  HostNotFound,   // the server's (or proxy's) name did not resolve
  ConnectFailed,  // refused, unreachable or not made in time: see m_lastSocketError
  SendFailed,     // the request could not be sent
  TimedOut,       // no data for longer than m_timeout
  ClosedEarly,    // the peer closed before the response was whole
  TooLarge,       // longer than the reader takes
  ReceiveFailed,  // select or recv failed: see m_lastSocketError
  Answered,       // a whole response came; its status may still refuse
};

class CCddbClient {
public:
  // With the default settings (CddbClientSettings).
  CCddbClient();
  // Not virtual: the client is never deleted through a base pointer, and the
  // table of virtual operations holds exactly the four operations below.
  ~CCddbClient();

  CCddbClient(const CCddbClient&) = delete;
  CCddbClient& operator=(const CCddbClient&) = delete;

  // Takes the time-outs, the client's name and version and the proxy of
  // `settings` into the fields below. (The hello words are the caller's to
  // give, through LocalUserName and LocalHostName.)
  void ApplySettings(const CddbClientSettings& settings);

  // --- Virtual operations, in table order -------------------------------
  virtual std::string HelloParameters();
  virtual std::string LocalUserName();
  virtual std::string LocalHostName();
  // Polls `socket` and collects one response into the buffer that `holder`
  // owns; see receive_response.cpp.
  virtual BOOL ReceiveResponse(CClientSocket& socket, char* buffer, int capacity,
                               const char* terminator, CResponseBuffer& holder, int increment,
                               BOOL singleLine);

  // --- Request framing --------------------------------------------------
  std::string ProxyHeaders(const CCddbServer& server);
  static std::string Base64Encode(const void* bytes, std::size_t length);

  // --- Disc operations (disc/) ------------------------------------------
  void ListCdDrives(std::vector<std::string>& drives);
  // `drive` may be nullptr: the default cdaudio device is then opened.
  BOOL ReadToc(Toc& toc, const char* drive);
  static DWORD ComputeDiscId(const Toc& toc);
  BOOL GetDiscId(DWORD& id, const char* drive);

  // --- Response text helpers --------------------------------------------
  static char* BodyStart(char* text);
  static char* NextLine(char* text);
  static char* CutLine(char* text);
  static int StatusCode(const char* text);
  static BOOL CommentText(const char* line, std::string& text);
  static BOOL SplitNameValue(const char* line, std::string& name, std::string& value);
  static void ReplaceAll(std::string& target, const std::string& searched,
                         const std::string& replacement);
  static BOOL SplitKeyValue(const char* line, std::string& keyword, std::string& value);
  static void Trim(std::string& text);

  // --- Commands ---------------------------------------------------------
  BOOL Status(const CCddbServer& server, CServerStatus& status);
  BOOL ParseStatusResponse(char* body, CServerStatus& status);

  BOOL Query(const CCddbServer& server, DWORD discId, const Toc& toc,
             std::vector<CDiscMatch>& matches);
  // The words of a query after "cddb query": the disc ID as eight hex digits,
  // the track count, each track's offset in frames and the disc's length in
  // seconds. `toc` holds at least one track and the lead-out.
  static std::vector<std::string> QueryWords(DWORD discId, const Toc& toc);
  BOOL ParseQueryResponse(char* body, std::vector<CDiscMatch>& matches);

  BOOL Read(const CCddbServer& server, DWORD discId, const std::string& category,
            CDiscEntry& entry);
  BOOL ParseEntry(char* text, CDiscEntry& entry);

  // --- Fields -----------------------------------------------------------
  std::string m_lastResponse;
  std::int32_t m_lastError = 0;
  // The settings' fields (cddb/cddb_settings.h, their defaults there).
  DWORD m_timeout;
  // How long a connection attempt may take before it is given up
  // (WSAETIMEDOUT); a refused connection still fails at once.
  DWORD m_connectTimeout;
  std::string m_clientName;
  std::string m_clientVersion;
  std::int32_t m_protocolLevel = 4;
  std::string m_proxyHost;
  std::int32_t m_proxyPort;
  std::string m_proxyUser;
  std::string m_proxyPassword;

  // What the last exchange left beside the conventions above; nothing in
  // the commands reads them. RunCommand resets all four when it starts.
  CddbExchangeEnd m_lastExchangeEnd = CddbExchangeEnd::None;
  // The Winsock code of the socket call that ended the exchange (for
  // SocketFailed, ConnectFailed, SendFailed, ReceiveFailed), before any
  // command replaces the thread's last error; 0 otherwise.
  int m_lastSocketError = 0;
  // Of the last response: its HTTP status line, and the first line of its
  // body when that starts with a three-digit CDDB status code, each as
  // sent and without its line end; empty when there is none. A response
  // cut short keeps the lines that came whole: a server's single-line
  // refusal of a command whose answer has many lines (status, read) never
  // completes, yet says why.
  std::string m_lastHttpStatusLine;
  std::string m_lastStatusLine;
  // The encoding the last whole response was found in (entry_encoding.h);
  // the response and both lines are UTF-8, decoded where they came in.
  EntryEncoding m_lastEncoding = EntryEncoding::Utf8;

protected:
  // The exchange every command runs: connect (to the proxy when one is set),
  // send the GET request for `command` ("stat", "cddb+query+...", ...),
  // collect the response and hand the whole response text (HTTP header
  // included, writable, decoded to UTF-8) to `respond`, whose result becomes the command's.
  // Closes the socket and frees the buffer on every path.
  BOOL RunCommand(const CCddbServer& server, const std::string& command, BOOL singleLine,
                  const std::function<BOOL(char* response)>& respond);

  // Keeps the HTTP and CDDB status lines of a response (see
  // m_lastStatusLine); of one cut short (`whole` clear), only lines that
  // have ended.
  void KeepStatusLines(const char* response, BOOL whole);

  // The GET request for `command`, direct or through the proxy.
  std::string BuildRequest(const CCddbServer& server, const std::string& command);
};
