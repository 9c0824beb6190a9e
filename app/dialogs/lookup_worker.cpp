//===- app/dialogs/lookup_worker.cpp - A title lookup on a thread of its own ------===//
#include "app/dialogs/lookup_worker.h"

#include <utility>

#include "lookup/title_lookup.h"

CLookupWorker::CLookupWorker(LookupConfig config, std::optional<std::string> drive, HWND notify,
                             UINT message, std::shared_ptr<CWindowChooser> chooser, bool refresh,
                             UINT progressMessage)
    : m_config(std::move(config)), m_drive(std::move(drive)), m_notify(notify),
      m_message(message), m_chooser(std::move(chooser)), m_refresh(refresh),
      m_progressMessage(progressMessage),
      m_thread([this] { Run(); }) {}

CLookupWorker::~CLookupWorker() {
  Cancel();
  m_thread.join();
}

void CLookupWorker::Cancel() {
  m_cancel.Cancel();
  // A source waiting in Choose is woken too; the join would wait forever.
  if (m_chooser) m_chooser->Close();
}

void CLookupWorker::Run() {
  {
    brisko::platform::BlockingCallScope scope(m_cancel);
    CDiscEntry entry;
    LookupReport report;
    const auto progress = [this](const std::string& source) {
      {
        std::lock_guard lock{m_mutex};
        m_asking = source;
      }
      if (m_progressMessage != 0) ::PostMessage(m_notify, m_progressMessage, 0, 0);
    };
    const BOOL found = LookUpTitle(m_config, m_drive ? m_drive->c_str() : nullptr, entry, report,
                                   m_refresh, m_chooser.get(), progress);
    std::lock_guard lock{m_mutex};
    m_found = found;
    m_entry = std::move(entry);
    m_report = std::move(report);
  }
  // Dropped when the window is gone by the time it would arrive.
  ::PostMessage(m_notify, m_message, 0, 0);
}

BOOL CLookupWorker::Found() {
  std::lock_guard lock{m_mutex};
  return m_found;
}

CDiscEntry CLookupWorker::Entry() {
  std::lock_guard lock{m_mutex};
  return m_entry;
}

std::string CLookupWorker::Asking() {
  std::lock_guard lock{m_mutex};
  return m_asking;
}

LookupReport CLookupWorker::Report() {
  std::lock_guard lock{m_mutex};
  return m_report;
}
