//===- musicbrainz/lookup_url.h - The one request of a lookup ----*- C++ -*-===//
//
// A lookup is one GET of the web service's discid resource: the releases
// holding the disc, found by its ID, else by its TOC (a disc whose ID is not
// filed yet may still match a release's TOC), else the CD stub a user left
// for it; with the artist credits and the track titles, as JSON.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>

#include "musicbrainz/musicbrainz_toc.h"

// The service's URL `url` without the '/' characters that may end it, for a
// path to be put behind it.
std::string WithoutTrailingSlashes(std::string url);

// <baseUrl>/ws/2/discid/<discId>?toc=...&cdstubs=yes&inc=artist-credits+recordings+isrcs&fmt=json;
// a '/' ending baseUrl is not doubled.
std::string MusicBrainzLookupUrl(const std::string& baseUrl, const std::string& discId,
                                 const MusicBrainzToc& toc);

// The service's page that adds the disc of `toc` to a release (libdiscid's
// discid_get_submission_url, on the host of `baseUrl`):
// <baseUrl>/cdtoc/attach?id=<disc ID>&tracks=<count>&toc=<first>+<last>+<lead-out>+<offsets>.
// Empty for a TOC without a disc ID.
std::string MusicBrainzAttachUrl(const std::string& baseUrl, const MusicBrainzToc& toc);
