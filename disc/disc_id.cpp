//===- disc/disc_id.cpp - The CDDB disc ID ---------------------------------===//
//
// The disc ID packs three values: a checksum of the track starts (the
// decimal digit sums of their whole seconds, modulo 255) in the top byte,
// the playing time in whole seconds in the middle sixteen bits and the
// number of tracks in the low byte. Frames never count.
//
//===----------------------------------------------------------------------===//
#include "cddb/cddb_client.h"

namespace {

DWORD SecondsOf(const CMsfPosition& position) {
  return static_cast<DWORD>(position.minutes) * 60 + static_cast<DWORD>(position.seconds);
}

DWORD DigitSum(DWORD value) {
  DWORD sum = 0;
  for (; value > 0; value /= 10) sum += value % 10;
  return sum;
}

} // namespace

// An empty Toc has no lead-out to measure to; its ID is 0, read from nowhere.
DWORD CCddbClient::ComputeDiscId(const Toc& toc) {
  if (toc.empty()) return 0;
  const DWORD n = static_cast<DWORD>(toc.size() - 1);
  DWORD sum = 0;
  for (DWORD i = 0; i < n; ++i) sum += DigitSum(SecondsOf(toc[i]));
  const DWORD time = SecondsOf(toc[n]) - SecondsOf(toc[0]);
  return ((sum % 255) << 24) | (time << 8) | n;
}

BOOL CCddbClient::GetDiscId(DWORD& id, const char* drive) {
  Toc toc;
  if (!ReadToc(toc, drive)) return FALSE;
  id = ComputeDiscId(toc);
  return TRUE;
}
