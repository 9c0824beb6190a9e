//===- musicbrainz/candidate_ranking.cpp - Which release the disc is ------===//
#include "musicbrainz/candidate_ranking.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <tuple>

namespace {

// The keys in the order they rank; a larger tuple ranks first.
auto Keys(const MusicBrainzEvidence& e) { return std::make_tuple(e.discId, e.barcode, e.isrcs, e.official); }
// Official status is left out: it orders releases but cannot settle a choice without asking.
auto StrongKeys(const MusicBrainzEvidence& e) { return std::make_tuple(e.discId, e.barcode, e.isrcs); }

} // namespace

bool BarcodeIsMcn(const std::string& barcode, const std::string& mcn) {
  if (barcode.empty() || mcn.size() != 13) return false;
  // A 12-digit barcode equals the 13-digit number with a leading zero: "012345678905" matches
  // "0012345678905". An absent number on either side matches nothing.
  if (barcode.size() == 13) return barcode == mcn;
  return barcode.size() == 12 && mcn[0] == '0' && mcn.compare(1, 12, barcode) == 0;
}

MusicBrainzEvidence EvidenceOf(const CDisc& disc, const MusicBrainzReleaseFacts& facts) {
  MusicBrainzEvidence evidence;
  evidence.discId = facts.match == MusicBrainzMediumMatch::DiscId;
  evidence.barcode = BarcodeIsMcn(facts.barcode, disc.mcn);
  const std::set<std::string> carried(facts.isrcs.begin(), facts.isrcs.end());
  for (const std::string& isrc : disc.isrcs) {
    if (isrc.empty()) continue;
    // Counts each non-empty ISRC of the disc, matched or not, as the total that EvidenceText shows
    // after the slash.
    ++evidence.discIsrcs;
    if (carried.count(isrc) != 0) ++evidence.isrcs;
  }
  evidence.official = facts.status == "Official";
  return evidence;
}

std::vector<std::size_t> RankByEvidence(const std::vector<MusicBrainzEvidence>& evidence) {
  std::vector<std::size_t> order(evidence.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Keys compare left to right, so a barcode match outranks any number of ISRCs. Ties keep their
  // incoming order because the sort is stable.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return Keys(evidence[a]) > Keys(evidence[b]); });
  return order;
}

// Expects the order RankByEvidence gives, since only the first two are compared. A disc ID match
// alone is not enough. With equal disc ID and barcode, 3 ISRCs against 2 is taken; 3 against 3 is
// not, even if only one is official.
bool BestTakenWithoutAsking(const std::vector<MusicBrainzEvidence>& ranked) {
  if (ranked.empty()) return false;
  const MusicBrainzEvidence& best = ranked.front();
  if (!best.barcode && best.isrcs == 0) return false;
  return ranked.size() == 1 || StrongKeys(best) > StrongKeys(ranked[1]);
}

std::string EvidenceText(const MusicBrainzEvidence& evidence) {
  std::string text;
  if (evidence.barcode) text = "バーコード一致";
  if (evidence.discIsrcs > 0 && evidence.isrcs > 0) {
    if (!text.empty()) text += ", ";
    text += "ISRC " + std::to_string(evidence.isrcs) + "/" + std::to_string(evidence.discIsrcs);
  }
  return text;
}
