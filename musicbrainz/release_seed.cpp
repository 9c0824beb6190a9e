//===- musicbrainz/release_seed.cpp - A new release for an unknown disc ---===//
#include "musicbrainz/release_seed.h"

#include "musicbrainz/lookup_url.h"

namespace {

// `text` as an HTML attribute value between double quotes (or as element
// text): the five characters with a meaning of their own as references.
std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Each input character is looked at once and the result goes to a separate string, so the '&'
    // of a reference just written is not escaped again. The bytes of a multi-byte UTF-8 character
    // match no case and pass through as they are.
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&#39;"; break;
    default: out += c; break;
    }
  }
  return out;
}

} // namespace

std::vector<std::pair<std::string, std::string>> ReleaseSeedFields(const MusicBrainzReleaseSeed& seed) {
  std::vector<std::pair<std::string, std::string>> fields;
  const auto add = [&](std::string name, const std::string& value) {
    // Empty values are dropped here, so the calls below pass optional fields without a test of
    // their own.
    if (!value.empty()) fields.emplace_back(std::move(name), value);
  };
  add("name", seed.title);
  add("artist_credit.names.0.name", seed.artist);
  add("barcode", seed.barcode);
  add("language", seed.language);
  add("script", seed.script);
  add("mediums.0.format", "CD");
  add("mediums.0.toc", seed.toc);
  for (std::size_t i = 0; i < seed.tracks.size(); ++i) {
    // The number is the track's place in the seed, so an untitled track leaves a gap rather than
    // shifting the rest: titles "" and "B" give only mediums.0.track.1.name.
    const std::string track = "mediums.0.track." + std::to_string(i);
    add(track + ".name", seed.tracks[i].title);
    // An empty track artist passes this comparison when the release has one, but add() then drops
    // it.
    if (seed.tracks[i].artist != seed.artist) add(track + ".artist_credit.names.0.name", seed.tracks[i].artist);
  }
  return fields;
}

std::string ReleaseSeedPage(const std::string& baseUrl, const MusicBrainzReleaseSeed& seed) {
  const std::string url = WithoutTrailingSlashes(baseUrl);
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>" + Escaped(seed.title) +
      "</title></head>\n<body onload=\"document.forms[0].submit()\">\n"
      "<form method=\"post\" accept-charset=\"UTF-8\" action=\"" +
      Escaped(url + "/release/add") + "\">\n";
  for (const auto& [name, value] : ReleaseSeedFields(seed))
    page += "<input type=\"hidden\" name=\"" + Escaped(name) + "\" value=\"" + Escaped(value) + "\">\n";
  // The button has no name: it adds no field to the post, and a control named "submit" would hide
  // the form's submit() that onload calls.
  page += "<button type=\"submit\">MusicBrainz</button>\n</form>\n</body></html>\n";
  return page;
}
