//===- platform/afx/font_configuration_fontconfig.cpp - Fonts read ahead ---===//
#include "platform/afx/font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace brisko::afx {

// FcInit reads the configuration and the fonts' caches into the process's
// current configuration, which every later caller with none of its own
// (Qt's font database among them) uses; what it meets on the way (no
// configuration file, a stale cache) it meets as Qt's first call would have.
CFontConfigurationReading::CFontConfigurationReading() : m_thread([] { FcInit(); }) {}

CFontConfigurationReading::~CFontConfigurationReading() { Wait(); }

void CFontConfigurationReading::Wait() {
  if (m_thread.joinable()) m_thread.join();
}

} // namespace brisko::afx
