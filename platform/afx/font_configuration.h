//===- platform/afx/font_configuration.h - Fonts read ahead -------*- C++ -*-===//
//
// Fontconfig reads its configuration (the XML files under /etc/fonts, the
// font folders' caches) the first time any caller in the process asks for
// it, and Qt's font database asks when the window's first text is measured:
// a few milliseconds on the way to the window's first map. Qt's own start
// before that, the display connection, mostly waits on the X server. A
// CFontConfigurationReading reads the configuration on a thread of its own
// in that wait; fontconfig keeps one configuration for the process, and the
// first listing of Qt's font database, which would otherwise read it, finds
// it read.
//
// Made just before the QApplication and waited for once it exists, before
// any font is asked for (AfxWinMain): a font asked for while the reading
// runs would read the configuration a second time beside it (fontconfig
// keeps the one that is done first). The wait is also the destructor's.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <thread>

namespace brisko::afx {

class CFontConfigurationReading {
public:
  CFontConfigurationReading();
  ~CFontConfigurationReading();
  CFontConfigurationReading(const CFontConfigurationReading&) = delete;
  CFontConfigurationReading& operator=(const CFontConfigurationReading&) = delete;

  // Returns when the configuration is read (at once the second time).
  void Wait();

private:
  std::thread m_thread;
};

} // namespace brisko::afx
