//===- musicbrainz/redirect_chain.h - A request and the redirects it meets -*- C++ -*-===//
//
// The service counts every request a client sends, a redirected one as
// well: a chain of redirects answered at once would be several requests
// within the same second. So the transports follow no redirect themselves;
// they hand back the 3xx answer with its Location, and this follows it,
// each request of the chain after its own turn from the rate limiter.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "musicbrainz/https_transport.h"

class CRateLimiter;

// The most redirects followed for one request; one more ends the chain.
inline constexpr int kMusicBrainzMaxRedirects = 5;

// Sends `request` after a turn from `limiter`, and for an answer of 301,
// 302, 303, 307 or 308 with a Location sends the same request to that
// address after the next turn, up to kMusicBrainzMaxRedirects times. The
// last answer is returned; a chain longer than that ends Failed, a
// Location outside HTTPS NotHttps, a cancel while waiting for a turn
// Cancelled.
HttpsResponse GetFollowingRedirects(CHttpsTransport& transport, HttpsRequest request, CRateLimiter& limiter);
