//===- app/dialogs/disc_id_reader.cpp - The disc ID read off the window's thread ---===//
#include "app/dialogs/disc_id_reader.h"

#include <algorithm>
#include <utility>

#include "cddb/cddb_client.h"

CDiscIdReader::CDiscIdReader(UINT message) : m_message(message) {}

CDiscIdReader::~CDiscIdReader() {
  for (Thread& running : m_threads) running.thread.join();
}

void CDiscIdReader::Start(HWND notify, const std::string& drive) {
  JoinEnded();
  auto read = std::make_shared<Read>();
  const WPARAM number = ++m_number;
  // The thread has its own client and its own copy of the drive's name.
  std::thread thread([read, drive, number, notify, message = m_message] {
    DWORD id = 0;
    const BOOL found = CCddbClient{}.GetDiscId(id, drive.c_str());
    {
      std::lock_guard lock{read->mutex};
      read->found = found;
      read->id = id;
    }
    ::PostMessage(notify, message, number, 0);
    read->ended.store(true);
  });
  m_threads.push_back({read, std::move(thread)});
  m_newest = std::move(read);
  m_waiting = true;
}

void CDiscIdReader::Abandon() {
  ++m_number; // no read has this number yet: every answer still to come is stale
  m_newest.reset();
  m_waiting = false;
}

BOOL CDiscIdReader::Take(WPARAM number, BOOL& found, DWORD& id) {
  if (number != m_number || !m_newest) return FALSE;
  {
    std::lock_guard lock{m_newest->mutex};
    found = m_newest->found;
    id = m_newest->id;
  }
  m_newest.reset();
  m_waiting = false;
  JoinEnded();
  return TRUE;
}

std::size_t CDiscIdReader::Running() const {
  return static_cast<std::size_t>(std::count_if(m_threads.begin(), m_threads.end(),
                                                [](const Thread& t) { return !t.read->ended.load(); }));
}

void CDiscIdReader::JoinEnded() {
  const auto ended = std::stable_partition(m_threads.begin(), m_threads.end(),
                                           [](const Thread& t) { return !t.read->ended.load(); });
  for (auto it = ended; it != m_threads.end(); ++it) it->thread.join();
  m_threads.erase(ended, m_threads.end());
}
