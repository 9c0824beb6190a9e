//===- platform/afx/announcement_qt.h - Texts a screen reader speaks -*- C++ -*-===//
//
// A dialog's answer often arrives while the focus is elsewhere: the screen
// reader hears of it only when told. The Qt of Debian 12 (6.4) has no
// announcement event (Qt 6.8 has); a notification of no size, shown afresh
// with the text as its name, is what AT-SPI screen readers speak wherever
// the focus is, with every Qt version.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <QString>

class QWidget;

namespace brisko::afx {

class Announcer {
public:
  // Speaks for `dialog`, which owns the notification widget.
  explicit Announcer(QWidget* dialog);
  Announcer(const Announcer&) = delete;
  Announcer& operator=(const Announcer&) = delete;

  // Has `text` spoken once: nothing while the dialog is not shown, nor for
  // an empty text.
  void Say(const QString& text);

private:
  QWidget* m_dialog;
  QWidget* m_notification; // owned by the dialog
};

} // namespace brisko::afx
