//===- platform/mci/disc_notice_win32.cpp - WM_DEVICECHANGE for a disc -----===//
#include "platform/mci/disc_notice.h"

#include <windows.h>

#include <dbt.h>

namespace brisko::platform {

// Checks the event before touching `data`, since other events may carry no pointer there, then
// narrows by letter, structure type and media flag.
bool IsDiscNoticeFor(char letter, std::uintptr_t event, std::intptr_t data) {
  if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return false;
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  // Keeps the shift below within 0 to 25, inside the 32-bit mask.
  if (letter < 'A' || letter > 'Z') return false;
  // The header tells which structure follows; only a volume's names drives.
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
  if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_VOLUME ||
      header->dbch_size < sizeof(DEV_BROADCAST_VOLUME))
    return false;
  const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(header);
  if ((volume->dbcv_flags & DBTF_MEDIA) == 0) return false;
  // 'D' shifts by 3, so a mask of 0x08 matches and 0x04 (C:) does not.
  return ((volume->dbcv_unitmask >> (letter - 'A')) & 1u) != 0;
}

} // namespace brisko::platform
