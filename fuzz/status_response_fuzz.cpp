//===- fuzz/status_response_fuzz.cpp - Fuzz target for status answers ----===//
#include <string>
#include <string_view>

#include "cddb/cddb_client.h"
#include "fuzz/fuzz_input.h"
#include "platform/system/last_error.h"

// Feeds each input to the status parser and then, in a separate pass, to the body finder, under
// each code page the helper sets. The first pass ties the parser's verdict to the status code and
// to the error state it leaves behind; the second compares BodyStart with a plain search for the
// blank line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brisko::fuzz::Check;
  brisko::fuzz::ForEachCodePage(data, size, [](char* text) {
    // Copied first because the parser gets a writable buffer; the checks below need the text as it
    // arrived.
    const std::string original = text;
    CCddbClient client;
    client.m_lastError = 77;
    CServerStatus status;
    // One stale entry in each list: clearing or filling just one of them would break the
    // equal-size check below.
    status.m_categoryNames = {"stale"};
    status.m_categoryCounts = {1};
    SetLastError(0);
    const BOOL ok = client.ParseStatusResponse(text, status);
    const int code = CCddbClient::StatusCode(original.c_str());
    Check((ok != 0) == (code >= 210 && code <= 219));
    Check(client.m_lastResponse == (ok ? std::string{} : original));
    Check(GetLastError() == 0 && client.m_lastError == 77);
    Check(status.m_categoryNames.size() == status.m_categoryCounts.size());
    Check(status.m_pendingSites.size() == status.m_pendingCounts.size());
    for (int v : {status.m_gets, status.m_updates, status.m_posting, status.m_quotes, status.m_stripExt})
      Check(v == 0 || v == 1);
  });

  brisko::fuzz::ForEachCodePage(data, size, [](char* text) {
    // The body starts behind the first CR LF blank line, or when there is
    // none, behind the first bare "\n\n".
    const std::string_view all{text};
    const char* body = CCddbClient::BodyStart(text);
    // CR LF wins even when it comes later: in "a\n\nb\r\n\r\nc" crLf is 4, so the body is "c" at
    // offset 8.
    const std::size_t crLf = all.find("\r\n\r\n");
    const std::size_t lf = all.find("\n\n");
    if (crLf != std::string_view::npos) Check(body == text + crLf + 4);
    else if (lf != std::string_view::npos) Check(body == text + lf + 2);
    else Check(body == nullptr);
  });
  return 0;
}
