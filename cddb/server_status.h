//===- cddb/server_status.h - Parsed answer of "stat" ------------*- C++ -*-===//
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CServerStatus {
public:
  // The server's answer sets a field only when it holds its key; the others
  // keep what they held. A new record starts them at 0 rather than leaving
  // them indeterminate.
  std::int32_t m_currentProto = 0;
  std::int32_t m_maxProto = 0;
  std::int32_t m_gets = 0;
  std::int32_t m_updates = 0;
  std::int32_t m_posting = 0;
  std::int32_t m_quotes = 0;
  std::int32_t m_currentUsers = 0;
  std::int32_t m_maxUsers = 0;
  std::int32_t m_stripExt = 0;
  std::int32_t m_databaseEntries = 0;
  std::vector<std::string> m_categoryNames;
  std::vector<std::int32_t> m_categoryCounts;
  std::vector<std::string> m_pendingSites;
  std::vector<std::int32_t> m_pendingCounts;
};
