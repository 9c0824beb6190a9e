//===- musicbrainz/release_seed.h - A new release for an unknown disc -*- C++ -*-===//
//
// A disc MusicBrainz does not know is given back through the service's
// release editor, which takes a form posted to <service>/release/add with
// the release's fields filled in ("seeded"): the titles the disc carries
// (its CD-Text), its barcode from the MCN, and the medium's TOC, which also
// attaches the disc ID to the new release. The form is a local page the
// user's browser opens: it posts itself on load, or by its one button.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <utility>
#include <vector>

struct MusicBrainzReleaseSeed {
  struct Track {
    std::string title;
    std::string artist; // empty: the release's artist
  };
  std::string title;
  std::string artist;
  std::string barcode;  // the MCN; empty when the disc has none
  std::string language; // ISO 639-3 ("jpn"), empty when not known
  std::string script;   // ISO 15924 ("Jpan"), empty when not known
  // "first last lead-out offset1 ... offsetN", frames, as the CD stub
  // import of the service gives it.
  std::string toc;
  std::vector<Track> tracks;
};

// The form's fields in the order posted, names as the release editor takes
// them: name, artist_credit.names.0.name, barcode, language, script,
// mediums.0.format (CD), mediums.0.toc, and for each track
// mediums.0.track.N.name (N from 0) and, for a track whose artist is not
// the release's, mediums.0.track.N.artist_credit.names.0.name. Fields
// without a value are left out.
std::vector<std::pair<std::string, std::string>> ReleaseSeedFields(const MusicBrainzReleaseSeed& seed);

// The page (UTF-8 HTML) that posts `seed` to <baseUrl>/release/add. Every
// value is escaped for an attribute; the page names nothing but the seed.
std::string ReleaseSeedPage(const std::string& baseUrl, const MusicBrainzReleaseSeed& seed);
