//===- fuzz/musicbrainz_answer_fuzz.cpp - Fuzz target for the MusicBrainz answer -===//
//
// The answer's JSON to candidate entries, for discs of several track
// counts and under two disc IDs (one that the corpus's exact answers
// name). Invariants: every outcome is one of the three; a malformed answer
// leaves no candidate and says why, a well-formed one no reason; no title
// holds a NUL; the same text always gives the same answer.
//
//===----------------------------------------------------------------------===//
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "musicbrainz/release_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brisko::fuzz::Check;
  const std::string_view json{reinterpret_cast<const char*>(data), size};
  for (const char* discId : {"_QP7WfNBD95JYTkFYuJqI4Vf5f0-", "X"}) {
    for (std::size_t trackCount : {1u, 3u, 12u}) {
      std::vector<CDiscEntry> candidates(2);
      std::string problem = "stale";
      const MusicBrainzAnswer answer = ParseMusicBrainzAnswer(json, discId, trackCount, candidates, problem);
      switch (answer) {
      case MusicBrainzAnswer::Entries:
        Check(!candidates.empty() && problem.empty());
        break;
      case MusicBrainzAnswer::NoEntry:
        Check(candidates.empty() && problem.empty());
        break;
      case MusicBrainzAnswer::Malformed:
        Check(candidates.empty() && !problem.empty());
        break;
      default:
        Check(false);
      }
      for (const CDiscEntry& entry : candidates) {
        Check(entry.m_title.find('\0') == std::string::npos);
        Check(entry.m_artist.find('\0') == std::string::npos);
        for (const std::string& title : entry.m_trackTitles) Check(title.find('\0') == std::string::npos);
      }
      // The same text answers the same way every time.
      std::vector<CDiscEntry> again;
      std::string why;
      Check(ParseMusicBrainzAnswer(json, discId, trackCount, again, why) == answer);
      Check(again.size() == candidates.size() && why == problem);
    }
  }
  return 0;
}
