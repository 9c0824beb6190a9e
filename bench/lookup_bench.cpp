//===- bench/lookup_bench.cpp - Time of complete lookups on loopback ------===//
//
// Runs the three commands of a title lookup (status, query, read) through a
// CCddbClient against the local CDDB server (tools/cddb_server.py) on
// loopback, once with a server that answers at once and once with one that
// takes a while for every answer. The reader sleeps 250 ms whenever nothing
// has arrived, so a command may take up to one such sleep longer than the
// server; the counter "over_server_ms" is the worst command's time beyond
// the server's delay and must stay under 250 (plus scheduling noise).
//
//===----------------------------------------------------------------------===//
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cddb/cddb_client.h"
#include "disc/toc.h"
#include "tests/app/local_cddb_server.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = BRISKO_SOURCE_DIR;

// The sample disc's table of contents, from its TOC line (frames).
Toc SampleToc() {
  std::ifstream in(kSourceDir / "samples" / "discs" / "sample.toc");
  std::string line;
  while (std::getline(in, line) && (line.empty() || line[0] == '#')) {
  }
  std::istringstream fields(line);
  int first = 0, last = 0, leadout = 0;
  fields >> first >> last >> leadout;
  std::vector<int> frames;
  for (int offset = 0; fields >> offset;) frames.push_back(offset);
  frames.push_back(leadout);
  Toc toc;
  for (int f : frames) toc.push_back(CMsfPosition{f / 4500, f % 4500 / 75, f % 75});
  return toc;
}

void BM_Lookup(benchmark::State& state) {
  const int delayMs = static_cast<int>(state.range(0));
  brisko::test::LocalCddbServer server(kSourceDir, kSourceDir / "samples" / "cddb",
                                      {"--delay-ms", std::to_string(delayMs)});
  if (server.port() == 0) {
    state.SkipWithError("the local CDDB server did not start");
    return;
  }
  CCddbServer address(TRUE);
  address.m_host = "127.0.0.1";
  address.m_port = server.port();
  const Toc toc = SampleToc();
  const DWORD discId = CCddbClient::ComputeDiscId(toc);
  double worstOver = 0;

  for (auto _ : state) {
    CCddbClient client;
    CServerStatus status;
    std::vector<CDiscMatch> matches;
    CDiscEntry entry;
    auto timed = [&](auto&& command) {
      const auto start = std::chrono::steady_clock::now();
      const BOOL ok = command();
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      worstOver = std::max(worstOver, took.count() - delayMs);
      return ok;
    };
    const BOOL ok = timed([&] { return client.Status(address, status); }) &&
                    timed([&] { return client.Query(address, discId, toc, matches); }) &&
                    timed([&] {
                      return client.Read(address, matches.front().m_discId,
                                         matches.front().m_category, entry);
                    });
    if (!ok || entry.m_title != "Harbour Lights") {
      state.SkipWithError("a lookup against the local server failed");
      return;
    }
  }
  state.counters["over_server_ms"] = benchmark::Counter(worstOver);
}

BENCHMARK(BM_Lookup)
    ->ArgName("server_delay_ms")
    ->Arg(0)
    ->Arg(100)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ComputeStatistics("max", [](const std::vector<double>& v) {
      return *std::max_element(v.begin(), v.end());
    });

} // namespace

BENCHMARK_MAIN();
