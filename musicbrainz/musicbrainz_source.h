//===- musicbrainz/musicbrainz_source.h - The MusicBrainz web service as a source -*- C++ -*-===//
//
// Names a disc from MusicBrainz: computes the lookup disc's MusicBrainz ID
// (musicbrainz_toc.h), takes its turn from the process's rate limiter
// and sends the one lookup request (lookup_url.h) with the service's
// User-Agent and "Accept: application/json", each redirect it meets after
// a turn of its own (redirect_chain.h); the answer's candidate
// (release_parser.h) becomes the entry (of several, the one the chooser
// picks, none chosen: NotChosen; without a chooser, or when the disc's MCN
// or ISRCs name one release alone and the chooser would ask the user, the
// best ranked), with the disc's CDDB disc ID, frame
// offsets and length (lead-out / 75 seconds, as xmcd entries give it). Its
// titles are UTF-8.
//
// Outcomes: Found (with the entry's page on the service); NoEntry for a 404 (detail "404") or an answer without a
// release for the disc; Busy for a 503; HttpStatus (the code as detail) for
// any other status; Malformed for an answer over 4 MiB or not in the
// service's shapes; NoDisc without a disc (or one MusicBrainz cannot name,
// a disc without an audio track); Cancelled when the thread's blocking work
// was cancelled (waiting for a turn, during the transfer or the parse); the
// transport's failures as transport_outcome.h maps them (CertificateRefused
// for a certificate not trusted).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "disc/disc.h"
#include "lookup/lookup_source.h"
#include "musicbrainz/https_transport.h"
#include "musicbrainz/musicbrainz_settings.h"
#include "musicbrainz/release_parser.h"

class CRateLimiter;

class CMusicBrainzSource final : public CLookupSource {
public:
  // The real thing: the system's HTTPS transport, the process's rate limiter.
  explicit CMusicBrainzSource(MusicBrainzSettings settings);
  // For tests and other systems: any transport and limiter.
  CMusicBrainzSource(MusicBrainzSettings settings, std::unique_ptr<CHttpsTransport> transport,
                     CRateLimiter& limiter);
  ~CMusicBrainzSource() override;

  // "MusicBrainz (musicbrainz.org)": the host of the settings' URL, with
  // the port it names ("MusicBrainz (127.0.0.1:8443)"); the URL as given
  // when it has no host.
  std::string Name() const override;
  SourceOutcome LookUp(const CLookupDisc& disc, CDiscEntry& entry) override;
  // "musicbrainz": its entries are kept apart from every CDDB category.
  std::string EntryCategory() const override { return "musicbrainz"; }

  // Every release of the last answer that holds the disc, best evidence
  // first (candidate_ranking.h), each filled as `entry` is; LookUp's entry is
  // the one chosen. Facts() in step.
  const std::vector<CDiscEntry>& Candidates() const { return m_candidates; }
  const std::vector<MusicBrainzReleaseFacts>& Facts() const { return m_facts; }

  // The request LookUp sends for `disc` (URL and headers; the transport's
  // settings), for tests and the benchmark.
  HttpsRequest RequestFor(const CDisc& disc) const;

private:
  MusicBrainzSettings m_settings;
  std::unique_ptr<CHttpsTransport> m_transport;
  CRateLimiter& m_limiter;
  std::vector<CDiscEntry> m_candidates;
  std::vector<MusicBrainzReleaseFacts> m_facts;
};

// The service's page of the release (or CD stub) `facts` describes, on the
// host of `baseUrl`: "<baseUrl>/release/<MBID>", "<baseUrl>/cdstub/<disc
// ID>"; empty without an ID.
std::string MusicBrainzEntryPage(const std::string& baseUrl, const MusicBrainzReleaseFacts& facts);
