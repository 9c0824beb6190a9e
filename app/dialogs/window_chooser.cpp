//===- app/dialogs/window_chooser.cpp - Asking the user from the lookup's thread --===//
#include "app/dialogs/window_chooser.h"

#include "app/dialogs/choose_dlg.h"

CWindowChooser::CWindowChooser(HWND window, UINT message) : m_window(window), m_message(message) {}

CWindowChooser::~CWindowChooser() = default;

int CWindowChooser::Choose(const std::vector<CCandidate>& candidates) {
  if (candidates.empty()) return -1;
  std::unique_lock lock{m_mutex};
  if (m_closed) return -1;
  m_request = candidates;
  m_answer.reset();
  m_waiting = true;
  // Posted outside the lock: the queue has a lock of its own, and the
  // handler takes this one.
  lock.unlock();
  const BOOL posted = ::PostMessage(m_window, m_message, 0, 0);
  lock.lock();
  if (posted) m_changed.wait(lock, [this] { return m_closed || m_answer.has_value(); });
  m_waiting = false;
  m_request.clear();
  return posted && !m_closed && m_answer ? *m_answer : -1;
}

void CWindowChooser::Serve(CWnd* owner) {
  if (m_dialog != nullptr) return;
  std::vector<CCandidate> candidates;
  {
    std::lock_guard lock{m_mutex};
    if (m_closed || !m_waiting || m_answer) return;
    candidates = m_request;
  }
  CChooseDlg dialog(std::move(candidates), owner);
  m_dialog = &dialog;
  const int chosen = dialog.Choose();
  m_dialog = nullptr;
  {
    std::lock_guard lock{m_mutex};
    m_answer = chosen;
  }
  m_changed.notify_all();
}

void CWindowChooser::Close() {
  {
    std::lock_guard lock{m_mutex};
    m_closed = true;
  }
  m_changed.notify_all();
  if (m_dialog != nullptr) m_dialog->EndDialog(IDCANCEL);
}
