//===- bench/parse_entry_bench.cpp - Cost of parsing an xmcd entry -------===//
//
// ParseEntry on a 99-track entry (the largest disc there is) and on entries
// of growing size up to 64 KiB and beyond, filled with extended track data
// continued over many lines. The time per byte must stay about flat: the walk
// is meant to be linear in the entry's size.
//
//===----------------------------------------------------------------------===//
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "cddb/cddb_client.h"

namespace {

// An entry as the reader leaves it: CR LF line breaks, terminator cut off.
// 99 tracks; extended track data in lines of 70 characters is added until
// the entry holds at least `minimumBytes`.
std::string MakeEntry(std::size_t minimumBytes) {
  std::string text = "210 misc a3126d63 CD database entry follows (until terminating `.')\r\n"
                     "# xmcd\r\n#\r\n# Track frame offsets:\r\n";
  for (int i = 0; i < 99; ++i) text += "#\t" + std::to_string(150 + i * 3000) + "\r\n";
  text += "#\r\n# Disc length: 3998 seconds\r\n#\r\n# Revision: 3\r\n"
          "# Submitted via: brisko-bench 1.0\r\n#\r\nDISCID=a3126d63\r\n"
          "DTITLE=Various Artists / A Collection of Ninety-Nine Short Pieces\r\n"
          "DYEAR=2001\r\nDGENRE=Classical\r\n";
  for (int i = 0; i < 99; ++i)
    text += "TTITLE" + std::to_string(i) + "=Piece No. " + std::to_string(i + 1) +
            " in a minor key, for solo piano\r\n";
  text += "EXTD=Recorded in one session.\\nRemastered.\r\n";
  const std::string line = "Notes on this piece: tempo rubato, with a repeat of the first theme.\\n";
  std::size_t track = 0;
  while (text.size() < minimumBytes) {
    text += "EXTT" + std::to_string(track % 99) + "=" + line + "\r\n";
    if (text.size() % 7 == 0) ++track; // several continuation lines per track
  }
  for (std::size_t t = track % 99 + 1; t < 99; ++t) text += "EXTT" + std::to_string(t) + "=\r\n";
  text += "PLAYORDER=";
  return text;
}

void ParseEach(benchmark::State& state, const std::string& entry) {
  CCddbClient client;
  std::vector<char> buffer(entry.size() + 1);
  for (auto _ : state) {
    // ParseEntry cuts lines in place: every pass parses a fresh copy.
    std::memcpy(buffer.data(), entry.c_str(), entry.size() + 1);
    CDiscEntry parsed;
    if (!client.ParseEntry(buffer.data(), parsed)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * entry.size()));
  state.counters["entry_bytes"] = static_cast<double>(entry.size());
}

void BM_ParseEntry99Tracks(benchmark::State& state) { ParseEach(state, MakeEntry(0)); }
BENCHMARK(BM_ParseEntry99Tracks);

void BM_ParseEntry64KiB(benchmark::State& state) { ParseEach(state, MakeEntry(64 * 1024)); }
BENCHMARK(BM_ParseEntry64KiB);

// Sizes from 32 KiB to 1 MiB, where extended track data makes up most of the
// entry; the fitted complexity should come out O(N).
void BM_ParseEntryBySize(benchmark::State& state) {
  const std::string entry = MakeEntry(static_cast<std::size_t>(state.range(0)));
  ParseEach(state, entry);
  state.SetComplexityN(static_cast<std::int64_t>(entry.size()));
}
BENCHMARK(BM_ParseEntryBySize)->RangeMultiplier(2)->Range(32 << 10, 1 << 20)->Complexity();

// The same entries with bare LF line breaks, which servers also send: the
// walk must not search the rest of the text for a CR LF at every line.
void BM_ParseEntryBareLfBySize(benchmark::State& state) {
  std::string entry;
  for (char c : MakeEntry(static_cast<std::size_t>(state.range(0))))
    if (c != '\r') entry += c;
  ParseEach(state, entry);
  state.SetComplexityN(static_cast<std::int64_t>(entry.size()));
}
BENCHMARK(BM_ParseEntryBareLfBySize)->RangeMultiplier(4)->Range(64 << 10, 1 << 20)->Complexity();

} // namespace

BENCHMARK_MAIN();
