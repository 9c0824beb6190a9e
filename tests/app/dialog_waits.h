//===- tests/app/dialog_waits.h - Until the dialog's work off its thread has ended -*- C++ -*-===//
//
// The lookup and the disc ID's read run on threads of their own and post
// their end to the dialog; the dialog shows it when that message has been
// handled. A test that clicked "取得", opened the dialog, picked a drive or
// clicked "更新" handles events until then. A wait that has not ended by
// the generous ceiling of tests/support/wait_until.h is reported as a
// failure of the calling line.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <source_location>
#include <string>

#include "app/dialogs/brisko_dlg.h"
#include "tests/support/wait_until.h"

namespace brisko::test {

// Handles events until `condition` holds.
inline bool WaitHandlingEvents(const std::function<bool()>& condition, const std::string& what,
                               std::source_location where = std::source_location::current()) {
  // Wakes the wait for events now and then, so that the ceiling is seen.
  QTimer wake;
  wake.start(100);
  return WaitUntil(condition, [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }, what,
                   where);
}

inline bool WaitForLookup(const CBriskoDlg& dlg, std::source_location where = std::source_location::current()) {
  return WaitHandlingEvents([&] { return !dlg.IsLookingUp(); }, "the lookup to end", where);
}

inline bool WaitForDiscId(const CBriskoDlg& dlg, std::source_location where = std::source_location::current()) {
  return WaitHandlingEvents([&] { return !dlg.IsReadingDiscId(); }, "the disc ID's read", where);
}

} // namespace brisko::test
