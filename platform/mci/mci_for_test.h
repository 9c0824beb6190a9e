//===- platform/mci/mci_for_test.h - Test hooks of the cdaudio device -*- C++ -*-===//
#pragma once

#include <cstddef>

namespace brisko::platform {

// How many devices MCI_OPEN has opened that MCI_CLOSE has not closed yet, so
// that tests can check a reader closes what it opens.
std::size_t OpenMciDeviceCount();

// How many drive handles CreateFileA has opened that CloseHandle has not
// closed yet.
std::size_t OpenCdromHandleCount();

} // namespace brisko::platform
