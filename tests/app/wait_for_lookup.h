//===- tests/app/wait_for_lookup.h - Until the dialog's lookup has ended -*- C++ -*-===//
//
// The lookup runs on a thread of its own and posts its end to the dialog;
// a test that clicked "取得" handles events until that message has been
// handled. Nothing here counts time: a lookup that never ends is the test
// run's time-out to report.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include "app/brisko_dlg.h"

namespace brisko::test {

inline void WaitForLookup(const CBriskoDlg& dlg) {
  while (dlg.IsLookingUp()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace brisko::test
