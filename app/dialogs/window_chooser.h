//===- app/dialogs/window_chooser.h - Asking the user from the lookup's thread -*- C++ -*-===//
//
// The chooser of the window: the lookup's thread, where a source calls
// Choose, must not touch a window, so Choose posts a message to the main
// dialog and waits; the dialog's handler of that message calls Serve on the
// user-interface thread, which runs CChooseDlg modally and hands the answer
// back. Close, called when the window closes (before the lookup's thread is
// joined), ends the wait at once with -1, ends an open chooser dialog, and
// makes every later Choose give -1 without asking: the lookup then ends
// and the join completes.
//
// The window shares it with the lookup (std::shared_ptr): the handler keeps
// it alive through Serve's modal loop, in which the window may close and
// drop its lookup.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "lookup/candidate_chooser.h"
#include "platform/afx/afxwin.h"

class CChooseDlg;

class CWindowChooser final : public CCandidateChooser {
public:
  // Asks through `window`: Choose posts `message` to it.
  CWindowChooser(HWND window, UINT message);
  ~CWindowChooser() override;
  CWindowChooser(const CWindowChooser&) = delete;
  CWindowChooser& operator=(const CWindowChooser&) = delete;

  // The lookup's thread: posts the message and waits until Serve has the
  // user's answer or Close is called (-1). -1 at once when closed before,
  // when there are no candidates, or when the message cannot be posted.
  int Choose(const std::vector<CCandidate>& candidates) override;
  // True unless the user asked for the list (SetListEverything).
  bool TakesTheEvidencesBestUnasked() const override { return !m_listEverything; }
  // The lookup the user started past the cache (再取得, Shift+取得) offers
  // every match, even one the disc's evidence decides.
  void SetListEverything(bool listEverything) { m_listEverything = listEverything; }

  // The user-interface thread, from the window's handler of the message:
  // asks the user about the waiting candidates in CChooseDlg, owned by
  // `owner`, and wakes Choose with the answer. Does nothing when no Choose
  // waits (the message outlived a Close) or while the dialog is open.
  void Serve(CWnd* owner);

  // The user-interface thread: ends a waiting Choose with -1 and every
  // later one, and ends the chooser dialog if Serve has it open.
  void Close();

private:
  const HWND m_window;
  const UINT m_message;

  std::mutex m_mutex; // guards what the two threads share, below
  std::condition_variable m_changed;
  bool m_closed = false;
  bool m_waiting = false; // a Choose waits for an answer
  std::vector<CCandidate> m_request;
  std::optional<int> m_answer;

  // User-interface thread only: the dialog Serve runs, while it runs.
  CChooseDlg* m_dialog = nullptr;
  // Set before the lookup's thread starts, read there only after.
  bool m_listEverything = false;
};
