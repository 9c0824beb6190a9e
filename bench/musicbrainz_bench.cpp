//===- bench/musicbrainz_bench.cpp - Time of a MusicBrainz lookup on loopback -===//
//
// Runs complete MusicBrainz lookups of the sample disc (disc ID, the HTTPS
// request through libcurl with certificate verification, the JSON to the
// entry) against the local service (tools/musicbrainz_server.py) on
// loopback. For comparison the curl program fetches the very same URL with
// the same headers and CA file, in turn with the lookup so that both meet
// the same load; the lookup should stay within twice curl's time. curl's
// own measure of its transfer (its time_total, without the start of the
// program) is given too, as the closer comparison. The rate
// limit is left out (a limiter of interval 0): with it, every lookup after
// the first would wait out its second.
//
//===----------------------------------------------------------------------===//
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "musicbrainz/https_transport_curl.h"
#include "musicbrainz/musicbrainz_source.h"
#include "musicbrainz/rate_limiter.h"
#include "tests/musicbrainz/local_musicbrainz_server.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = BRISKO_SOURCE_DIR;

Toc SampleToc() {
  Toc toc;
  for (int f : {150, 19157, 40795, 62036}) toc.push_back(CMsfPosition{f / 4500, f % 4500 / 75, f % 75});
  return toc;
}

// The curl program fetching `request`'s URL with its headers; true on a
// 200. `transferMs`: the time curl itself gives the transfer, without its
// own start and end as a process.
bool CurlProgramFetch(const HttpsRequest& request, const fs::path& timeFile, double& transferMs) {
  std::vector<std::string> args = {"curl",     "--silent",   "--fail",         "--output", "/dev/null",
                                   "--cacert", request.caFile, "--write-out", "%{time_total}"};
  for (const std::string& header : request.headers) {
    args.push_back("--header");
    args.push_back(header);
  }
  args.push_back(request.url);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, timeFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  std::ifstream in(timeFile);
  double seconds = 0;
  if (!(in >> seconds)) return false;
  transferMs = seconds * 1000;
  return true;
}

double Median(std::vector<double>& times) {
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

void BM_MusicBrainzLookup(benchmark::State& state) {
  brisko::test::LocalMusicBrainzServer server(kSourceDir, kSourceDir / "samples" / "musicbrainz");
  if (server.port() == 0) {
    state.SkipWithError("the local MusicBrainz service did not start");
    return;
  }
  MusicBrainzSettings settings;
  settings.url = server.url();
  settings.caFile = server.caFile();
  CRateLimiter unlimited{0};
  CLookupDisc disc;
  disc.drive = "D:";
  disc.disc = AudioDiscFromToc(SampleToc());
  CMusicBrainzSource source{settings, std::make_unique<CCurlHttpsTransport>(), unlimited};
  const HttpsRequest request = source.RequestFor(*disc.disc);
  const auto lookup = [&] {
    CDiscEntry entry;
    return source.LookUp(disc, entry).result == SourceResult::Found && entry.m_title == "Harbour Lights";
  };
  const fs::path timeFile = fs::temp_directory_path() / ("musicbrainz_bench." + std::to_string(getpid()));
  std::vector<double> curlTransferMs;
  const auto curl = [&] {
    double transfer = 0;
    const bool ok = CurlProgramFetch(request, timeFile, transfer);
    curlTransferMs.push_back(transfer);
    return ok;
  };
  const auto timed = [](auto&& run, std::vector<double>& times) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = run();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    times.push_back(took.count());
    return ok;
  };
  std::vector<double> lookupMs;
  std::vector<double> curlMs;
  bool lookupFirst = true;
  for (auto _ : state) {
    const bool ok = lookupFirst ? timed(lookup, lookupMs) && timed(curl, curlMs)
                                : timed(curl, curlMs) && timed(lookup, lookupMs);
    lookupFirst = !lookupFirst;
    if (!ok) {
      state.SkipWithError("a lookup or a curl fetch against the local service failed");
      return;
    }
  }
  std::error_code ignored;
  fs::remove(timeFile, ignored);
  const double lookupMedian = Median(lookupMs);
  const double curlMedian = Median(curlMs);
  state.counters["lookup_ms"] = lookupMedian;
  state.counters["curl_ms"] = curlMedian;
  state.counters["ratio"] = lookupMedian / curlMedian;
  state.counters["curl_transfer_ms"] = Median(curlTransferMs);
}

BENCHMARK(BM_MusicBrainzLookup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(41);

} // namespace

BENCHMARK_MAIN();
