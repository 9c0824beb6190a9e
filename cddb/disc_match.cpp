//===- cddb/disc_match.cpp - One match line of a disc query --------------===//
//
// A match line is "category discid title text", separated by spaces; the
// title text is "artist / title" or, without a slash, the title alone.
//
//===----------------------------------------------------------------------===//
#include "cddb/disc_match.h"

#include <cstring>

#include "cddb/cddb_client.h"
#include "cddb/text_scan_p.h"

BOOL CDiscMatch::ParseMatchLine(char* line) {
  if (line == nullptr) return FALSE;

  char* space = std::strchr(line, ' ');
  if (space == nullptr) return FALSE;
  *space = '\0';
  m_category = line;

  char* field = space + 1;
  while (*field == ' ') ++field;
  if (*field == '\0') return FALSE;
  space = std::strchr(field, ' ');
  if (space == nullptr) return FALSE;
  *space = '\0';
  // Like sscanf's "%x": a field without digits leaves the disc ID alone.
  brisko::cddb::ScanHex(field, m_discId);

  char* rest = space + 1;
  while (*rest == ' ') ++rest;
  if (*rest == '\0') return FALSE;

  m_title = rest;
  if (const char* crlf = brisko::cddb::FindText(m_title.c_str(), "\r\n")) {
    m_title.resize(crlf - m_title.c_str());
  } else if (const char* lf = brisko::cddb::FindText(m_title.c_str(), "\n")) {
    m_title.resize(lf - m_title.c_str());
  }

  const char* slash = brisko::cddb::FindText(m_title.c_str(), "/");
  if (slash == nullptr) return TRUE; // the title stays as it stands, untrimmed
  const std::size_t at = static_cast<std::size_t>(slash - m_title.c_str());
  m_artist = m_title.substr(0, at);
  m_title.erase(0, at + 1);
  CCddbClient::Trim(m_artist);
  CCddbClient::Trim(m_title);
  return TRUE;
}
