//===- bench/receive_bench.cpp - Cost of collecting a large response ------===//
//
// Collects one response that arrives in 1 KiB pieces from a scripted server
// on loopback, at 64 KiB and at 960 KiB (under the reader's 1 MiB bound),
// and reports the CPU time of the reader's thread. The pieces are sent
// inside the reader's waits on the virtual clock, so every piece is one
// read and no wall-clock waiting happens; what is measured is the
// reader's own work (polls, reads, searches, buffer growth) plus the
// server's sends, which grow linearly. The reader's cost must grow about
// linearly too: the 960 KiB case may cost at most about 20 times the
// 64 KiB case (15 times the data).
//
//===----------------------------------------------------------------------===//
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "cddb/cddb_client.h"
#include "cddb/client_socket.h"
#include "cddb/response_buffer.h"
#include "platform/system/virtual_tick_clock.h"
#include "tests/support/scripted_peer.h"

namespace {

using brisko::platform::ScopedTickClock;
using brisko::platform::VirtualTickClock;
using brisko::test::PeerScript;
using brisko::test::ScriptedPeer;

constexpr std::size_t kPiece = 1024;

// A database entry-like response of exactly `size` bytes ending in the terminator.
std::string MakeResponse(std::size_t size) {
  std::string text = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n"
                     "210 rock a00ab60c CD database entry follows (until terminating `.')\r\n";
  for (int track = 0; text.size() < size; ++track)
    text += "TTITLE" + std::to_string(track) + "=A track title of moderate length\r\n";
  text.resize(size - 5);
  return text + "\r\n.\r\n";
}

void BM_ReceiveResponseInPieces(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) * 1024;
  const std::string response = MakeResponse(size);
  PeerScript script;
  for (std::size_t at = 0; at < response.size(); at += kPiece)
    script.Send(response.substr(at, kPiece)).Pause(0);

  VirtualTickClock clock;
  ScopedTickClock useClock{clock};
  const char request[] = "GET /~cddb/cddb.cgi?cmd=cddb+read+rock+a00ab60c HTTP/1.0\r\n\r\n";
  for (auto _ : state) {
    state.PauseTiming();
    auto peer = std::make_unique<ScriptedPeer>(script, &clock);
    auto socket = std::make_unique<CClientSocket>();
    if (!socket->Create() || !socket->ConnectToHost("127.0.0.1", peer->Port(), 5000) ||
        !socket->Send(request, sizeof request - 1)) {
      state.SkipWithError("cannot connect to the scripted server");
      break;
    }
    CCddbClient client;
    CResponseBuffer holder;
    state.ResumeTiming();

    const BOOL complete =
        client.ReceiveResponse(*socket, nullptr, 0, "\r\n.\r\n", holder, 4096, FALSE);

    state.PauseTiming();
    if (!complete || std::strlen(holder.Data()) != size - 5) {
      state.SkipWithError("the response did not arrive whole");
      break;
    }
    socket.reset();
    peer.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["pieces"] = static_cast<double>((size + kPiece - 1) / kPiece);
}

BENCHMARK(BM_ReceiveResponseInPieces)->Arg(64)->Arg(960)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
