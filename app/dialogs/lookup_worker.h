//===- app/dialogs/lookup_worker.h - A title lookup on a thread of its own -*- C++ -*-===//
//
// Runs LookUpTitle off the user-interface thread, so that the window stays
// alive while the servers are asked. The worker reads only its own copies
// (the config, the drive's path) and, when the lookup has ended, posts a
// message to the window that started it, which then takes the outcome.
// Destroying the worker cancels the lookup's socket calls and waits for its
// thread: nothing of the lookup outlives the worker.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "lookup/lookup_config.h"
#include "lookup/lookup_report.h"
#include "app/dialogs/window_chooser.h"
#include "cddb/disc_entry.h"
#include "platform/afx/afxwin.h"
#include "platform/cancel/blocking_cancel.h"

class CLookupWorker {
public:
  // Starts the lookup of the disc in `drive` (none: no drive is selected)
  // on a new thread; when it ends, `message` is posted to `notify`. Of
  // several matches `chooser` (nullptr: the first) picks one; with
  // `refresh` the cache is passed over and its entry replaced.
  // With `progressMessage`, that is posted to `notify` before each source
  // is asked; Asking() then names it.
  CLookupWorker(LookupConfig config, std::optional<std::string> drive, HWND notify, UINT message,
                std::shared_ptr<CWindowChooser> chooser = nullptr, bool refresh = false,
                UINT progressMessage = 0);
  // Cancels a lookup still running and waits for its thread.
  ~CLookupWorker();
  CLookupWorker(const CLookupWorker&) = delete;
  CLookupWorker& operator=(const CLookupWorker&) = delete;

  // Abandons the lookup: its blocked and later socket calls fail at once,
  // and a chooser it waits for gives none.
  void Cancel();

  // Once the message has come: whether a source supplied an entry, the
  // entry, and what each source asked said.
  BOOL Found();
  CDiscEntry Entry();
  LookupReport Report();
  // The source being asked, as the failure text names it; empty before the first.
  std::string Asking();

private:
  void Run();

  const LookupConfig m_config;
  const std::optional<std::string> m_drive;
  const HWND m_notify;
  const UINT m_message;
  const std::shared_ptr<CWindowChooser> m_chooser;
  const bool m_refresh;
  const UINT m_progressMessage;
  brisko::platform::BlockingCallCancel m_cancel;

  std::mutex m_mutex; // the outcome, written by the worker, read by the window
  BOOL m_found = FALSE;
  CDiscEntry m_entry;
  LookupReport m_report;
  std::string m_asking;

  std::thread m_thread; // last: started when everything it reads is made
};
