//===- app/fetch_servers.h - Where the title lookup asks ------------*- C++ -*-===//
//
// The title lookup asks two host names of the public CDDB service, on port
// 80, in a fixed order (brisko_dlg_fetch.cpp). Tests cannot reach them and
// must not try: this hook, for tests only, sends the two attempts to other
// hosts and ports (local servers on loopback) without touching the program's
// own constants.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FetchServerForTest {
  std::string host;
  std::int32_t port = 80;
};

// Test hook: the first and second attempt go to `servers[0]` and
// `servers[1]` instead of the built-in hosts; an empty list restores those.
void SetFetchServersForTest(std::vector<FetchServerForTest> servers);
