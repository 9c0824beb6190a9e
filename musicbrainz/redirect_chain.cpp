//===- musicbrainz/redirect_chain.cpp - A request and the redirects it meets -===//
#include "musicbrainz/redirect_chain.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "musicbrainz/rate_limiter.h"

namespace {

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IsHttps(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  return url.size() > kScheme.size() &&
         std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

HttpsResponse Failure(TransportResult result, std::string detail = {}) {
  HttpsResponse response;
  response.result = result;
  response.detail = std::move(detail);
  return response;
}

} // namespace

// The request is taken by value because each hop overwrites its url; its other fields go out
// unchanged.
HttpsResponse GetFollowingRedirects(CHttpsTransport& transport, HttpsRequest request, CRateLimiter& limiter) {
  for (int redirects = 0;; ++redirects) {
    if (!limiter.WaitForTurn()) return Failure(TransportResult::Cancelled);
    HttpsResponse response = transport.Get(request);
    // A redirect status without a Location cannot be followed, so it goes back to the caller as an
    // ordinary answer.
    if (response.result != TransportResult::Answered || !IsRedirect(response.status) ||
        response.location.empty())
      return response;
    if (!IsHttps(response.location)) return Failure(TransportResult::NotHttps, response.location);
    // Here redirects counts those already followed: after five, six requests have been sent, and a
    // sixth redirect ends the chain. The HTTPS check comes first, so a sixth one leaving HTTPS
    // reports NotHttps.
    if (redirects == kMusicBrainzMaxRedirects)
      return Failure(TransportResult::Failed,
                     "more than " + std::to_string(kMusicBrainzMaxRedirects) + " redirects in a row");
    request.url = std::move(response.location);
  }
}
