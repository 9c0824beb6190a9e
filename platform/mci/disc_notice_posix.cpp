//===- platform/mci/disc_notice_posix.cpp - No system notice of a disc ----===//
#include "platform/mci/disc_notice.h"

namespace brisko::platform {

// No message of the kind reaches a window here: the disc watch looks.
bool IsDiscNoticeFor(char, std::uintptr_t, std::intptr_t) { return false; }

} // namespace brisko::platform
