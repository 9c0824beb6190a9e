//===- bench/musicbrainz_parse_bench.cpp - The answer's parse at 1x, 2x, 4x its size -===//
//
// Parses MusicBrainz answers of 1, 2 and 4 MiB (the largest taken is 4 MiB)
// in two shapes: a release list of many copies of a real release (Mama Said,
// tests/musicbrainz/fixtures/whipper_fuzzy_enhanced_cd.json), and the shape
// that costs a parse most, an answer of nothing but empty objects. The time
// should grow as the size does: bytes_per_second stays level from one size
// to the next (bench/musicbrainz_parse_time.sh prints the ratios).
//
//===----------------------------------------------------------------------===//
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "musicbrainz/release_parser.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path{BRISKO_SOURCE_DIR} / "tests" / "musicbrainz" / "fixtures";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// {"releases": [], "pad": [{},{},...]} of `bytes` bytes at most.
std::string EmptyObjects(std::size_t bytes) {
  std::string json = R"({"releases": [], "pad": [{})";
  while (json.size() + 5 <= bytes) json += ",{}";
  return json + "]}";
}

// A release list of copies of the real release, `bytes` bytes at most.
std::string ManyReleases(std::size_t bytes) {
  const std::string answer = ReadFile(kFixtures / "whipper_fuzzy_enhanced_cd.json");
  const std::size_t open = answer.find('[', answer.find("\"releases\""));
  const std::size_t close = answer.rfind(']');
  const std::string release = answer.substr(open + 1, close - open - 1);
  std::string json = R"({"release-count": 0, "releases": [)" + release;
  while (json.size() + release.size() + 3 <= bytes) json += "," + release;
  return json + "]}";
}

// Mama Said's TOC as one of its pressings gives it.
MusicBrainzDiscQuery MamaSaid() {
  MusicBrainzDiscQuery disc;
  disc.discId = "unfiled";
  disc.offsets = {182, 17980, 35457, 54990, 73180, 88802, 110545, 132712, 144662, 156940, 174895, 193942, 207395,
                  230930};
  disc.trackCount = disc.offsets.size();
  disc.leadOut = 239147;
  return disc;
}

void Parse(benchmark::State& state, const std::string& json, MusicBrainzAnswer expected) {
  const MusicBrainzDiscQuery disc = MamaSaid();
  std::vector<CDiscEntry> candidates;
  std::vector<MusicBrainzReleaseFacts> facts;
  std::string problem;
  for (auto _ : state) {
    if (ParseMusicBrainzAnswer(json, disc, candidates, facts, problem) != expected) {
      state.SkipWithError("the answer did not parse as expected");
      return;
    }
    benchmark::DoNotOptimize(candidates.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
  state.counters["MiB"] = static_cast<double>(json.size()) / (1 << 20);
}

void BM_ParseEmptyObjects(benchmark::State& state) {
  Parse(state, EmptyObjects(static_cast<std::size_t>(state.range(0)) << 20), MusicBrainzAnswer::NoEntry);
}

void BM_ParseReleaseList(benchmark::State& state) {
  Parse(state, ManyReleases(static_cast<std::size_t>(state.range(0)) << 20), MusicBrainzAnswer::Entries);
}

BENCHMARK(BM_ParseEmptyObjects)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseReleaseList)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
