//===- bench/lookup_bench.cpp - Time of complete lookups on loopback ------===//
//
// Runs the three commands of a title lookup (status, query, read) through a
// CCddbClient against the local CDDB server (tools/cddb_server.py) on
// loopback, with a server that answers at once and with ones that take a
// while for every answer; the counter "over_server_ms" is the worst
// command's time beyond the server's delay. For comparison, a plain
// blocking client sends the very same three requests (blocking connect,
// send, recv until the server closes) to the same server: the program's
// client should stay within a small factor of it.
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

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "cddb/cddb_client.h"
#include "disc/toc.h"
#include "tests/lookup/local_cddb_server.h"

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

// One lookup through the program's client; false when it did not find the
// sample album.
bool ClientLookup(const CCddbServer& address, const Toc& toc, double delayMs, double& worstOver) {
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
  const DWORD discId = CCddbClient::ComputeDiscId(toc);
  const BOOL ok = timed([&] { return client.Status(address, status); }) &&
                  timed([&] { return client.Query(address, discId, toc, matches); }) &&
                  timed([&] {
                    return client.Read(address, matches.front().m_discId,
                                       matches.front().m_category, entry);
                  });
  return ok && entry.m_title == "Harbour Lights";
}

// The plain blocking client: one connection per request, the whole answer
// read until the server closes. The response's size, or -1.
long BlockingExchange(int port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  long total = -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
    total = 0;
    char buffer[16384];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) != 0; total += n) {
      if (n < 0) {
        total = -1;
        break;
      }
    }
  }
  ::close(fd);
  return total;
}

// A median of `times`, which it sorts.
double Median(std::vector<double>& times) {
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// Each iteration runs one lookup through the program's client and one
// through the blocking client, in turn first, so that both meet the same
// load of the machine; the counters are the medians of each and their ratio.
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
  double worstOver = 0;
  // The requests the program's client sends, taken from the server's log.
  const std::vector<std::string> lines = ClientLookup(address, toc, delayMs, worstOver)
                                             ? server.TakeRequests()
                                             : std::vector<std::string>{};
  if (lines.size() != 3) {
    state.SkipWithError("the program's lookup did not send three requests");
    return;
  }
  const auto clientLookup = [&] { return ClientLookup(address, toc, delayMs, worstOver); };
  const auto blockingLookup = [&] {
    for (const std::string& line : lines)
      if (BlockingExchange(server.port(), line + "\r\n\r\n") <= 0) return false;
    return true;
  };
  const auto timed = [](auto&& lookup, std::vector<double>& times) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = lookup();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    times.push_back(took.count());
    return ok;
  };
  std::vector<double> clientMs;
  std::vector<double> blockingMs;
  bool clientFirst = true;
  for (auto _ : state) {
    const bool ok = clientFirst
                        ? timed(clientLookup, clientMs) && timed(blockingLookup, blockingMs)
                        : timed(blockingLookup, blockingMs) && timed(clientLookup, clientMs);
    clientFirst = !clientFirst;
    if (!ok) {
      state.SkipWithError("a lookup against the local server failed");
      return;
    }
  }
  const double client = Median(clientMs);
  const double blocking = Median(blockingMs);
  state.counters["client_ms"] = client;
  state.counters["blocking_ms"] = blocking;
  state.counters["ratio"] = client / blocking;
  state.counters["over_server_ms"] = worstOver;
}

BENCHMARK(BM_Lookup)
    ->ArgName("server_delay_ms")
    ->Arg(0)
    ->Arg(100)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(21);

} // namespace

BENCHMARK_MAIN();
