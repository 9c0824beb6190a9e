//===- app/dialogs/disc_id_reader.cpp - The disc ID read off the window's thread ---===//
#include "app/dialogs/disc_id_reader.h"

#include <optional>

#include "cddb/cddb_client.h"

void CDiscIdReader::Start(HWND notify, const std::string& drive) {
  // The read has its own client and its own copy of the drive's name.
  m_reads.Start(notify, [drive] {
    Read read;
    read.found = CCddbClient{}.GetDiscId(read.id, drive.c_str());
    return read;
  });
}

BOOL CDiscIdReader::Take(WPARAM number, BOOL& found, DWORD& id) {
  const std::optional<Read> read = m_reads.Take(number);
  if (!read) return FALSE;
  found = read->found;
  id = read->id;
  return TRUE;
}
