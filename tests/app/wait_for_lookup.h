//===- tests/app/wait_for_lookup.h - Until the dialog's lookup has ended -*- C++ -*-===//
//
// The lookup runs on a thread of its own and posts its end to the dialog;
// a test that clicked "取得" handles events until that message has been
// handled. A lookup that has not ended by the generous ceiling of
// tests/support/wait_until.h is reported as a failure of the calling line.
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

inline bool WaitForLookup(const CBriskoDlg& dlg,
                          std::source_location where = std::source_location::current()) {
  // Wakes the wait for events now and then, so that the ceiling is seen.
  QTimer wake;
  wake.start(100);
  return WaitUntil([&] { return !dlg.IsLookingUp(); },
                   [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); },
                   "the lookup to end", where);
}

} // namespace brisko::test
