//===- platform/mci/disc_notice.h - The system's notice of a disc put in or taken out -*- C++ -*-===//
//
// Windows tells every top-level window of a disc that arrives in a drive or
// leaves it: WM_DEVICECHANGE with DBT_DEVICEARRIVAL or
// DBT_DEVICEREMOVECOMPLETE, whose DEV_BROADCAST_VOLUME has DBTF_MEDIA in
// its flags (media, not a new volume) and a bit for each drive letter in
// its unit mask (bit 0 is A:). Linux sends nothing of the kind: there the
// disc watch's looks do it all, and no notice ever names a drive.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

namespace brisko::platform {

// Whether the WM_DEVICECHANGE whose WPARAM is `event` and whose LPARAM is
// `data` tells that a disc arrived in the drive `letter` ('D' or 'd') or
// left it.
bool IsDiscNoticeFor(char letter, std::uintptr_t event, std::intptr_t data);

} // namespace brisko::platform
