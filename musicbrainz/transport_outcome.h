//===- musicbrainz/transport_outcome.h - A transfer's end as the lookup sees it -*- C++ -*-===//
//
// The one table from what the transport reports, and from the HTTP status
// of an answer, to a source's outcome. The service answers 200 with the
// JSON, 404 for a disc it does not know (when no TOC matched either), and
// 503 when a client asks faster than it allows or it is overloaded.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "lookup/lookup_source.h"
#include "musicbrainz/https_transport.h"

// SourceResult::Found for a 200 answer, whose body is then the one to
// parse; otherwise why the lookup ends without an entry, with the HTTP
// status ("404", "503", ...) or the transport's words as the detail.
SourceOutcome SourceOutcomeFromTransport(const HttpsResponse& response);
