//===- cddb/cddb_server.h - Address of one CDDB server -----------*- C++ -*-===//
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/windows_types.h"

class CCddbServer {
public:
  // `cddbScript` set: the query script; clear: the submission script.
  explicit CCddbServer(BOOL cddbScript)
      : m_scriptPath{cddbScript ? "/~cddb/cddb.cgi" : "/~cddb/submit.cgi"} {}

  std::string m_host;
  std::int32_t m_port = 80;
  std::string m_scriptPath;
};
