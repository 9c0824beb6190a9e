//===- platform/system/code_page_p.h - Shared part of the code page -*- C++ -*-===//
#pragma once

#include "platform/system/code_page.h"

namespace brisko::platform {

// The code page SetACPForTest forced, 0 for none.
UINT ForcedCodePageForTest();

// The character after `p` in `codePage`; never steps past the terminating NUL.
const char* NextCharInCodePage(UINT codePage, const char* p);

} // namespace brisko::platform
