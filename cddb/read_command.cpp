//===- cddb/read_command.cpp - The entry read command --------------------===//
//
// "cddb read" fetches the xmcd entry of one disc in one category; the entry
// itself is taken apart in entry_parser.cpp.
//
//===----------------------------------------------------------------------===//
#include <cstdio>
#include <string>

#include "cddb/cddb_client.h"
#include "cddb/entry_encoding.h"

namespace {

bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The category comes from the server's query answer and goes into the
// request line: every byte but an ASCII letter or digit is percent-encoded,
// so that no category can end the request line or add parameters.
std::string EncodedCategory(const std::string& category) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : category) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsAsciiLetterOrDigit(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

} // namespace

BOOL CCddbClient::Read(const CCddbServer& server, DWORD discId, const std::string& category,
                       CDiscEntry& entry) {
  char id[9];
  std::snprintf(id, sizeof id, "%08x", static_cast<unsigned>(discId));
  // The category goes back in the bytes the query's answer had it in
  // (decoded since), so that a server finds its own name again.
  const std::string sent = EncodeEntryText(category, m_lastEncoding).value_or(category);
  const std::string command = "cddb+read+" + EncodedCategory(sent) + "+" + id;
  return RunCommand(server, command, FALSE, [&](char* response) {
    m_lastResponse = response;
    const BOOL parsed = ParseEntry(BodyStart(response), entry);
    // The entry describes the disc that was asked for, whatever its DISCID
    // line says.
    entry.m_discId = discId;
    entry.m_encoding = m_lastEncoding;
    return parsed;
  });
}
