//===- musicbrainz/musicbrainz_source.cpp - The MusicBrainz web service as a source -===//
#include "musicbrainz/musicbrainz_source.h"

#include <utility>

#include "musicbrainz/lookup_url.h"
#include "musicbrainz/musicbrainz_toc.h"
#include "musicbrainz/rate_limiter.h"
#include "musicbrainz/redirect_chain.h"
#include "musicbrainz/release_parser.h"
#include "musicbrainz/transport_outcome.h"
#include "musicbrainz/url_host.h"
#include "platform/cancel/blocking_cancel.h"

namespace {

// "Title / Artist (year, country, label, catno, barcode)", leaving out
// what the release lacks, and the brackets when it lacks all.
std::string CandidateText(const CDiscEntry& entry, const MusicBrainzReleaseFacts& facts) {
  std::string text = entry.m_title + " / " + entry.m_artist;
  std::string details;
  for (const std::string* fact :
       {&facts.year, &facts.country, &facts.label, &facts.catalogNumber, &facts.barcode}) {
    if (fact->empty()) continue;
    if (!details.empty()) details += ", ";
    details += *fact;
  }
  if (!details.empty()) text += " (" + details + ")";
  return text;
}

} // namespace

CMusicBrainzSource::CMusicBrainzSource(MusicBrainzSettings settings)
    : CMusicBrainzSource(std::move(settings), MakeSystemHttpsTransport(), MusicBrainzRateLimiter()) {}

CMusicBrainzSource::CMusicBrainzSource(MusicBrainzSettings settings,
                                       std::unique_ptr<CHttpsTransport> transport, CRateLimiter& limiter)
    : m_settings{std::move(settings)}, m_transport{std::move(transport)}, m_limiter{limiter} {}

CMusicBrainzSource::~CMusicBrainzSource() = default;

std::string CMusicBrainzSource::Name() const {
  std::string host;
  return UrlHost(m_settings.url, host) ? host : m_settings.url;
}

HttpsRequest CMusicBrainzSource::RequestFor(const CDisc& disc) const {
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

SourceOutcome CMusicBrainzSource::LookUp(const CLookupDisc& disc, CDiscEntry& entry) {
  m_candidates.clear();
  if (!disc.disc) return Outcome(SourceResult::NoDisc);
  const MusicBrainzToc frames = MusicBrainzTocFromDisc(*disc.disc);
  const std::string discId = MusicBrainzDiscId(frames);
  if (discId.empty()) return Outcome(SourceResult::NoDisc);

  const HttpsResponse response =
      GetFollowingRedirects(*m_transport, RequestFor(*disc.disc), m_limiter);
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
  switch (ParseMusicBrainzAnswer(response.body, query, m_candidates, facts, problem)) {
  case MusicBrainzAnswer::Cancelled:
    return Outcome(SourceResult::Cancelled);
  case MusicBrainzAnswer::Malformed:
    return Outcome(SourceResult::Malformed, problem);
  case MusicBrainzAnswer::NoEntry:
    return Outcome(SourceResult::NoEntry);
  case MusicBrainzAnswer::Entries:
    break;
  }
  // The disc's own fields are the CDDB ones, every track counted: the cache
  // and the result keep to those whichever source named the disc.
  for (CDiscEntry& candidate : m_candidates) SetDiscFields(*disc.disc, candidate);
  // Several releases hold the disc: the chooser picks one.
  std::size_t chosen = 0;
  if (m_candidates.size() > 1 && m_chooser != nullptr) {
    std::vector<CCandidate> offered;
    offered.reserve(m_candidates.size());
    for (std::size_t i = 0; i < m_candidates.size(); ++i)
      offered.push_back({Name(), CandidateText(m_candidates[i], facts[i]), true});
    const int index = m_chooser->Choose(offered);
    if (index < 0 || static_cast<std::size_t>(index) >= m_candidates.size())
      return Outcome(SourceResult::NotChosen);
    chosen = static_cast<std::size_t>(index);
  }
  entry = m_candidates[chosen];
  return outcome;
}
