//===- musicbrainz/transport_outcome.cpp - A transfer's end as the lookup sees it -===//
#include "musicbrainz/transport_outcome.h"

#include <string>

// Turns a finished transfer into a lookup outcome in two steps: first by how the transport ended,
// then by HTTP status. Only Answered leaves the first switch; the other listed results return at
// once, so the status is not read for them. Most pass the transport's detail on, while an
// oversized answer gets a fixed text.
SourceOutcome SourceOutcomeFromTransport(const HttpsResponse& response) {
  // There is no default here, so a result added to the enum without a case would fall through to
  // the status switch.
  switch (response.result) {
  case TransportResult::Answered:
    break;
  case TransportResult::HostNotFound:
    return Outcome(SourceResult::HostNotFound, response.detail);
  case TransportResult::ConnectionFailed:
    return Outcome(SourceResult::ConnectionFailed, response.detail);
  case TransportResult::CertificateRefused:
    return Outcome(SourceResult::CertificateRefused, response.detail);
  case TransportResult::TimedOut:
    return Outcome(SourceResult::TimedOut, response.detail);
  case TransportResult::ClosedEarly:
    return Outcome(SourceResult::ClosedEarly, response.detail);
  case TransportResult::TooLarge:
    return Outcome(SourceResult::Malformed, "the answer is larger than 4 MiB");
  case TransportResult::NotHttps:
    return Outcome(SourceResult::Failed, "not HTTPS: " + response.detail);
  case TransportResult::Cancelled:
    return Outcome(SourceResult::Cancelled, {});
  case TransportResult::Failed:
    return Outcome(SourceResult::Failed, response.detail);
  }
  switch (response.status) {
  case 200:
    return Outcome(SourceResult::Found, {});
  case 404:
    return Outcome(SourceResult::NoEntry, "404");
  case 503:
    return Outcome(SourceResult::Busy, "503");
  // A status without a case keeps its number as the detail: 500 gives HttpStatus with "500".
  default:
    return Outcome(SourceResult::HttpStatus, std::to_string(response.status));
  }
}
