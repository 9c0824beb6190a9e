//===- tests/afx/modal_script.h - Driving a modal dialog from a test -*- C++ -*-===//
//
// DoModal runs its own event loop; a test acts inside it through a script
// queued before the call, once the dialog is the active window. Should the
// script leave the dialog open (a failed expectation, say), the dialog is
// ended with -1 so that the test goes on.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

#include "platform/afx/afxwin.h"
#include "platform/afx/window_p.h"

namespace brisko::test {

// Makes `window` the active window, as it is when a user works in it: only
// then does a focused control have the keyboard focus (QWidget::hasFocus),
// and Qt's line edits complete and signal as they do for a user. The wait
// ends when the window is active; its ceiling, far above Qt's 5 s, is for
// a sanitizer build on a loaded machine.
inline bool Activate(QWidget* window) {
  window->activateWindow();
  return QTest::qWaitForWindowActive(window, 120 * 1000);
}

inline INT_PTR RunModal(CDialog& dialog, const std::function<void()>& script) {
  QTimer::singleShot(0, [&dialog, script] {
    if (!Activate(dialog.m_hWnd->Widget())) ADD_FAILURE() << "the dialog did not become the active window";
    script();
    if (dialog.m_hWnd != nullptr && dialog.m_hWnd->Widget()->isVisible()) {
      ADD_FAILURE() << "the script left the dialog open";
      dialog.EndDialog(-1);
    }
  });
  return dialog.DoModal();
}

// Runs `script` on the next modal dialog that opens (e.g. from a menu
// command), once it is showing.
inline void OnNextModal(const std::function<void(QDialog*)>& script) {
  QTimer::singleShot(0, [script] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ADD_FAILURE() << "no modal dialog opened";
      return;
    }
    if (!Activate(dialog)) ADD_FAILURE() << "the dialog did not become the active window";
    script(dialog);
  });
}

inline brisko::afx::DialogWindow* DialogOf(const CWnd& wnd) {
  return dynamic_cast<brisko::afx::DialogWindow*>(wnd.m_hWnd);
}

} // namespace brisko::test
