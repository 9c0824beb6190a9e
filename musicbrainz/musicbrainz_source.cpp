//===- musicbrainz/musicbrainz_source.cpp - The MusicBrainz web service as a source -===//
#include "musicbrainz/musicbrainz_source.h"

#include <cctype>
#include <utility>

#include "musicbrainz/candidate_ranking.h"
#include "musicbrainz/lookup_url.h"
#include "musicbrainz/musicbrainz_toc.h"
#include "musicbrainz/rate_limiter.h"
#include "musicbrainz/redirect_chain.h"
#include "musicbrainz/release_parser.h"
#include "musicbrainz/transport_outcome.h"
#include "musicbrainz/url_host.h"
#include "platform/cancel/blocking_cancel.h"

namespace {

// "Title / Artist (year, country, label catno, barcode, format, disc n/N,
// disambiguation) [evidence]", leaving out what the release lacks, and the
// brackets when it lacks all.
std::string CandidateText(const CDiscEntry& entry, const MusicBrainzReleaseFacts& facts,
                          const MusicBrainzEvidence& evidence) {
  // Title and artist are written even when empty, so the text always has its " / "; only the
  // details and the evidence are optional.
  std::string text = entry.m_title + " / " + entry.m_artist;
  // Label and catalogue number form one item of the list, joined by a space: "Acme" and "X 12"
  // give "Acme X 12", and without a label the number stands alone with no leading space.
  std::string labelAndNumber = facts.label;
  if (!facts.catalogNumber.empty())
    labelAndNumber += (labelAndNumber.empty() ? "" : " ") + facts.catalogNumber;
  // Medium 2 of 3 gives "disc 2/3"; a single-medium release, or a position of 0, gives an empty
  // string, which the loop below skips.
  const std::string disc = facts.mediumCount > 1 && facts.mediumPosition > 0
                               ? "disc " + std::to_string(facts.mediumPosition) + "/" +
                                     std::to_string(facts.mediumCount)
                               : std::string{};
  std::string details;
  // The order here is the order in the text. The pointers spare copies and refer to strings that
  // outlive the loop.
  for (const std::string* fact : std::initializer_list<const std::string*>{&facts.year, &facts.country, &labelAndNumber, &facts.barcode, &facts.format,
                                  &disc, &facts.disambiguation}) {
    if (fact->empty()) continue;
    if (!details.empty()) details += ", ";
    details += *fact;
  }
  if (!details.empty()) text += " (" + details + ")";
  if (const std::string why = EvidenceText(evidence); !why.empty()) text += " [" + why + "]";
  return text;
}

// The parts CandidateText joins, by name (candidate_chooser.h).
std::vector<std::pair<std::string, std::string>> CandidateFields(const CDiscEntry& entry,
                                                                 const MusicBrainzReleaseFacts& facts,
                                                                 const MusicBrainzEvidence& evidence) {
  std::vector<std::pair<std::string, std::string>> fields;
  // Empty values are dropped here, so a name absent from the result means the release lacks that
  // fact.
  const auto add = [&](const char* name, const std::string& value) {
    if (!value.empty()) fields.emplace_back(name, value);
  };
  add("title", entry.m_title);
  add("artist", entry.m_artist);
  add("year", facts.year);
  add("country", facts.country);
  add("label", facts.label);
  add("catalog_number", facts.catalogNumber);
  add("barcode", facts.barcode);
  add("format", facts.format);
  // Same condition as in CandidateText, but the value is just "2/3", since the field's name
  // already says "disc".
  if (facts.mediumCount > 1 && facts.mediumPosition > 0)
    add("disc", std::to_string(facts.mediumPosition) + "/" + std::to_string(facts.mediumCount));
  add("disambiguation", facts.disambiguation);
  add("evidence", EvidenceText(evidence));
  add("release", facts.id);
  return fields;
}

} // namespace

CMusicBrainzSource::CMusicBrainzSource(MusicBrainzSettings settings)
    : CMusicBrainzSource(std::move(settings), MakeSystemHttpsTransport(), MusicBrainzRateLimiter()) {}

// The source owns the transport but only refers to the limiter, which must outlive it.
CMusicBrainzSource::CMusicBrainzSource(MusicBrainzSettings settings,
                                       std::unique_ptr<CHttpsTransport> transport, CRateLimiter& limiter)
    : m_settings{std::move(settings)}, m_transport{std::move(transport)}, m_limiter{limiter} {}

CMusicBrainzSource::~CMusicBrainzSource() = default;

std::string CMusicBrainzSource::Name() const {
  // As the user knows it, beside the CDDB servers' "host:port".
  std::string where;
  // The condition runs before either branch is evaluated, so `where` is already filled when it is
  // read.
  return "MusicBrainz (" + (UrlHostAndPort(m_settings.url, where) ? where : m_settings.url) + ")";
}

HttpsRequest CMusicBrainzSource::RequestFor(const CDisc& disc) const {
  // The ID is not checked here: a disc without one would get a URL with an empty ID. LookUp rules
  // that out before it calls this.
  const MusicBrainzToc frames = MusicBrainzTocFromDisc(disc);
  HttpsRequest request;
  request.url = MusicBrainzLookupUrl(m_settings.url, MusicBrainzDiscId(frames), frames);
  request.headers = {"User-Agent: " + m_settings.userAgent, "Accept: application/json"};
  request.caFile = m_settings.caFile;
  request.proxy = m_settings.proxy;
  request.connectTimeoutMs = m_settings.connectTimeoutMs;
  request.timeoutMs = m_settings.timeoutMs;
  request.maxBodyBytes = kMusicBrainzMaxAnswer;
  return request;
}

// Works in stages, each of which can end the lookup: disc ID, request, parse, ranking, choice.
// `entry` is written only once a release has been settled on, so every other outcome leaves it as
// the caller passed it.
SourceOutcome CMusicBrainzSource::LookUp(const CLookupDisc& disc, CDiscEntry& entry) {
  // Cleared before the first return, so that a lookup that ends early does not show the releases
  // of the previous one.
  m_candidates.clear();
  m_facts.clear();
  if (!disc.disc) return Outcome(SourceResult::NoDisc);
  const MusicBrainzToc frames = MusicBrainzTocFromDisc(*disc.disc);
  const std::string discId = MusicBrainzDiscId(frames);
  // Tested before the request, so a disc that cannot be named costs no turn of the limiter.
  if (discId.empty()) return Outcome(SourceResult::NoDisc);

  const HttpsResponse response =
      GetFollowingRedirects(*m_transport, RequestFor(*disc.disc), m_limiter);
  // Kept to the end: a Found outcome is completed below with the stub flag and the page, any other
  // is returned as it is.
  SourceOutcome outcome = SourceOutcomeFromTransport(response);
  if (outcome.result != SourceResult::Found) return outcome;

  // The medium that fits is judged by the disc as MusicBrainz files it.
  MusicBrainzDiscQuery query;
  query.discId = discId;
  query.trackCount = frames.offsets.size();
  query.offsets = frames.offsets;
  query.leadOut = frames.leadOut;
  std::string problem;
  std::vector<MusicBrainzReleaseFacts> facts;
  // Fills m_candidates and facts in parallel: index i means the same release in both, and
  // everything below relies on that.
  switch (ParseMusicBrainzAnswer(response.body, query, m_candidates, facts, problem)) {
  case MusicBrainzAnswer::Cancelled:
    return Outcome(SourceResult::Cancelled);
  case MusicBrainzAnswer::Malformed:
    return Outcome(SourceResult::Malformed, problem);
  case MusicBrainzAnswer::NoEntry:
    return Outcome(SourceResult::NoEntry);
  case MusicBrainzAnswer::Entries:
    // The code below starts from index 0, so it counts on Entries coming with at least one
    // release.
    break;
  }
  // The disc's own fields are the CDDB ones, every track counted: the cache
  // and the result keep to those whichever source named the disc.
  for (CDiscEntry& candidate : m_candidates) SetDiscFields(*disc.disc, candidate);
  // Best evidence first; the lists are put in that order.
  std::vector<MusicBrainzEvidence> evidence;
  evidence.reserve(facts.size());
  for (const MusicBrainzReleaseFacts& fact : facts) evidence.push_back(EvidenceOf(*disc.disc, fact));
  // Holds indexes into the three parallel lists, best first: {2, 0, 1} moves the third release to
  // the front.
  const std::vector<std::size_t> order = RankByEvidence(evidence);
  {
    // All three lists are rebuilt in the one order to stay in step. Entries and facts are moved
    // out, so an index must not occur twice in `order`.
    std::vector<CDiscEntry> candidates;
    std::vector<MusicBrainzReleaseFacts> rankedFacts;
    std::vector<MusicBrainzEvidence> rankedEvidence;
    for (const std::size_t i : order) {
      candidates.push_back(std::move(m_candidates[i]));
      rankedFacts.push_back(std::move(facts[i]));
      rankedEvidence.push_back(evidence[i]);
    }
    m_candidates = std::move(candidates);
    facts = std::move(rankedFacts);
    evidence = std::move(rankedEvidence);
  }
  // A copy, because the local list is still needed below. Set before the choice, so Candidates()
  // and Facts() match even when nothing is chosen.
  m_facts = facts;
  // Several releases hold the disc: the chooser picks one, unless the disc's
  // own codes name one alone.
  std::size_t chosen = 0;
  // The null test has to come before the call through m_chooser. When the block is skipped,
  // `chosen` stays 0, the best ranked.
  if (m_candidates.size() > 1 && m_chooser != nullptr &&
      !(m_chooser->TakesTheEvidencesBestUnasked() && BestTakenWithoutAsking(evidence))) {
    std::vector<CCandidate> offered;
    offered.reserve(m_candidates.size());
    // Offered in ranked order without gaps, so the index the chooser returns is also an index into
    // m_candidates.
    for (std::size_t i = 0; i < m_candidates.size(); ++i)
      offered.push_back({Name(), CandidateText(m_candidates[i], facts[i], evidence[i]), true,
                         CandidateFields(m_candidates[i], facts[i], evidence[i])});
    const int index = m_chooser->Choose(offered);
    // A negative index or one past the end counts as no choice; `entry` is then left alone, while
    // the ranked lists stay readable.
    if (index < 0 || static_cast<std::size_t>(index) >= m_candidates.size())
      return Outcome(SourceResult::NotChosen);
    chosen = static_cast<std::size_t>(index);
  }
  // Copied, not moved, so that Candidates() still holds the chosen release in full.
  entry = m_candidates[chosen];
  outcome.stub = facts[chosen].match == MusicBrainzMediumMatch::Stub;
  outcome.page = MusicBrainzEntryPage(m_settings.url, facts[chosen]);
  return outcome;
}

// Checks the whole ID before using it: "ab-1" passes, "a/b" gives an empty string. The cast to
// unsigned char is needed because std::isalnum is undefined for negative char values.
std::string MusicBrainzEntryPage(const std::string& baseUrl, const MusicBrainzReleaseFacts& facts) {
  if (facts.id.empty()) return {};
  // Both paths below begin with '/', so one ending the base would be doubled.
  const std::string url = WithoutTrailingSlashes(baseUrl);
  // An MBID is hex digits and dashes, a disc ID base64 with "._-": both go
  // into a URL as they are; anything else is no page of the service.
  for (const char c : facts.id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') return {};
  return url + (facts.match == MusicBrainzMediumMatch::Stub ? "/cdstub/" : "/release/") + facts.id;
}
