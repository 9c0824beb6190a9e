//===- tests/app/wait_for_disc_id.h - Until the dialog's disc ID label has its news -*- C++ -*-===//
//
// The disc ID is read on a thread of its own, after the first look of the
// drive's watch; the label shows it when the read's message has been
// handled. A test that opened the dialog, picked a drive or clicked
// "更新" handles events until then.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <source_location>

#include "app/dialogs/brisko_dlg.h"
#include "tests/support/wait_until.h"

namespace brisko::test {

inline bool WaitForDiscId(const CBriskoDlg& dlg, std::source_location where = std::source_location::current()) {
  // Wakes the wait for events now and then, so that the ceiling is seen.
  QTimer wake;
  wake.start(100);
  return WaitUntil([&] { return !dlg.IsReadingDiscId(); },
                   [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); },
                   "the disc ID's read", where);
}

} // namespace brisko::test
