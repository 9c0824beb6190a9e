//===- fuzz/query_response_fuzz.cpp - Fuzz target for query answers ------===//
//
// ParseQueryResponse on the whole input, ParseMatchLine on each of its lines,
// and the parsers' line cutter against CutLine, line by line.
//
//===----------------------------------------------------------------------===//
#include <cstring>
#include <string>
#include <vector>

#include "cddb/cddb_client.h"
#include "cddb/text_scan_p.h"
#include "fuzz/fuzz_input.h"
#include "platform/system/last_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brisko::fuzz::Check;
  brisko::fuzz::ForEachCodePage(data, size, [](char* text) {
    const std::string original = text;
    CCddbClient client;
    client.m_lastError = 77;
    std::vector<CDiscMatch> matches(2);
    SetLastError(0);
    const BOOL ok = client.ParseQueryResponse(text, matches);
    const int code = CCddbClient::StatusCode(original.c_str());
    Check((ok != 0) == !matches.empty());
    if (code == 202) Check(!ok && client.m_lastResponse == original && client.m_lastError == 77);
    if (ok) Check(client.m_lastResponse.empty() && GetLastError() == 0);
    for (const CDiscMatch& match : matches) Check(match.m_category.find(' ') == std::string::npos);
  });

  brisko::fuzz::ForEachCodePage(data, size, [](char* text) {
    // The cutter must give exactly CutLine's lines; every line is a match line.
    std::string copy = text;
    std::vector<std::string> byCutLine;
    for (char* p = copy.data(); p != nullptr;) {
      char* next = CCddbClient::CutLine(p);
      byCutLine.push_back(p);
      p = next;
    }
    brisko::cddb::CLineCutter lines{text};
    std::size_t index = 0;
    while (char* line = lines.Take()) {
      Check(index < byCutLine.size() && byCutLine[index] == line);
      ++index;
      CDiscMatch match;
      if (match.ParseMatchLine(line)) {
        Check(match.m_category.find(' ') == std::string::npos);
        Check(match.m_title.find("\r\n") == std::string::npos);
      }
    }
    Check(index == byCutLine.size());
  });
  return 0;
}
