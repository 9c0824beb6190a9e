//===- musicbrainz/lookup_url.cpp - The one request of a lookup ----------===//
//
// Every part is made of characters a URL carries as they are: the disc ID
// is base64 with "._-" for "+/=", the TOC digits and '+', and the '+'
// between the included parts is the service's own separator (a space).
//
//===----------------------------------------------------------------------===//
#include "musicbrainz/lookup_url.h"

std::string WithoutTrailingSlashes(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

std::string MusicBrainzAttachUrl(const std::string& baseUrl, const MusicBrainzToc& toc) {
  const std::string id = MusicBrainzDiscId(toc);
  if (id.empty()) return {};
  return WithoutTrailingSlashes(baseUrl) + "/cdtoc/attach?id=" + id +
         "&tracks=" + std::to_string(toc.lastTrack - toc.firstTrack + 1) + "&toc=" + MusicBrainzTocParameter(toc);
}

std::string MusicBrainzLookupUrl(const std::string& baseUrl, const std::string& discId,
                                 const MusicBrainzToc& toc) {
  std::string url = WithoutTrailingSlashes(baseUrl);
  url += "/ws/2/discid/" + discId + "?toc=" + MusicBrainzTocParameter(toc) +
         "&cdstubs=yes&inc=artist-credits+recordings+isrcs&fmt=json";
  return url;
}
