//===- musicbrainz/release_parser.cpp - The answer's JSON to entries ------===//
//
// nlohmann-json parses (it also refuses text that is not UTF-8); this file
// only walks the three shapes. A member the walk needs that is missing or of
// the wrong type throws CShapeError, which makes the whole answer malformed:
// a service that sends something else than it documents is not trusted
// with half of it. Members the walk does not need are never looked at.
//
//===----------------------------------------------------------------------===//
#include "musicbrainz/release_parser.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>

#include "musicbrainz/musicbrainz_settings.h"

namespace {

using Json = nlohmann::json;

struct CShapeError {
  const char* what;
};

// Deeper than any answer of the service: refused while parsing, so that a
// hostile nesting never builds a deep tree.
constexpr std::size_t kMaxDepth = 32;

// The member `key` of `object`, or nullptr when it is missing or null.
const Json* Member(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

const Json& ArrayMember(const Json& object, const char* key, const char* what) {
  const Json* value = Member(object, key);
  if (value == nullptr || !value->is_array()) throw CShapeError{what};
  return *value;
}

std::string Text(const Json& value, const char* what) {
  if (!value.is_string()) throw CShapeError{what};
  std::string text = value.get<std::string>();
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

std::string TextMember(const Json& object, const char* key, const char* what) {
  const Json* value = Member(object, key);
  if (value == nullptr) throw CShapeError{what};
  return Text(*value, what);
}

const Json& ObjectOf(const Json& value, const char* what) {
  if (!value.is_object()) throw CShapeError{what};
  return value;
}

// "A" + " feat. " + "B": the credit as the release prints it.
std::string ArtistCredit(const Json& release) {
  const Json* credit = Member(release, "artist-credit");
  if (credit == nullptr) return {};
  if (!credit->is_array()) throw CShapeError{"artist-credit is not a list"};
  std::string artist;
  for (const Json& part : *credit) {
    ObjectOf(part, "an artist credit is not an object");
    artist += TextMember(part, "name", "an artist credit has no name");
    if (const Json* join = Member(part, "joinphrase")) artist += Text(*join, "a joinphrase is not text");
  }
  return artist;
}

// The titles of a medium's tracks, ordered by their positions.
std::vector<std::string> TrackTitles(const Json& tracks) {
  std::vector<std::pair<std::int64_t, std::string>> numbered;
  for (const Json& track : tracks) {
    ObjectOf(track, "a track is not an object");
    const Json* position = Member(track, "position");
    if (position == nullptr || !position->is_number_integer())
      throw CShapeError{"a track has no position"};
    numbered.emplace_back(position->get<std::int64_t>(), TextMember(track, "title", "a track has no title"));
  }
  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> titles;
  titles.reserve(numbered.size());
  for (auto& [position, title] : numbered) titles.push_back(std::move(title));
  return titles;
}

bool HoldsDisc(const Json& medium, const std::string& discId) {
  const Json* discs = Member(medium, "discs");
  if (discs == nullptr) return false;
  if (!discs->is_array()) throw CShapeError{"discs is not a list"};
  for (const Json& disc : *discs) {
    ObjectOf(disc, "a disc is not an object");
    if (TextMember(disc, "id", "a disc has no ID") == discId) return true;
  }
  return false;
}

bool FitsDisc(const Json& medium, std::size_t trackCount) {
  const Json* format = Member(medium, "format");
  if (format == nullptr || Text(*format, "a format is not text") != "CD") return false;
  const Json* tracks = Member(medium, "tracks");
  if (tracks == nullptr) return false;
  if (!tracks->is_array()) throw CShapeError{"tracks is not a list"};
  return tracks->size() == trackCount;
}

// The medium of `release` that holds the disc: by the disc ID in an answer
// for a filed disc, by format and track count in a TOC match.
const Json* DiscMedium(const Json& release, bool byDiscId, const std::string& discId,
                       std::size_t trackCount) {
  const Json* media = Member(release, "media");
  if (media == nullptr) return nullptr;
  if (!media->is_array()) throw CShapeError{"media is not a list"};
  for (const Json& medium : *media) {
    ObjectOf(medium, "a medium is not an object");
    if (byDiscId ? HoldsDisc(medium, discId) : FitsDisc(medium, trackCount)) return &medium;
  }
  return nullptr;
}

// A member shown only: its text when it is text, else nothing.
std::string ShownMember(const Json& object, const char* key) {
  const Json* value = Member(object, key);
  if (value == nullptr || !value->is_string()) return {};
  std::string text = value->get<std::string>();
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

MusicBrainzReleaseFacts FactsOf(const Json& release) {
  MusicBrainzReleaseFacts facts;
  facts.year = ShownMember(release, "date").substr(0, 4);
  facts.country = ShownMember(release, "country");
  facts.barcode = ShownMember(release, "barcode");
  const Json* labels = Member(release, "label-info");
  if (labels != nullptr && labels->is_array()) {
    for (const Json& info : *labels) {
      if (!info.is_object()) continue;
      if (facts.label.empty())
        if (const Json* label = Member(info, "label"); label != nullptr && label->is_object())
          facts.label = ShownMember(*label, "name");
      if (facts.catalogNumber.empty()) facts.catalogNumber = ShownMember(info, "catalog-number");
    }
  }
  return facts;
}

void ReadReleases(const Json& answer, bool byDiscId, const std::string& discId,
                  std::size_t trackCount, std::vector<CDiscEntry>& candidates,
                  std::vector<MusicBrainzReleaseFacts>& facts) {
  for (const Json& release : ArrayMember(answer, "releases", "releases is not a list")) {
    ObjectOf(release, "a release is not an object");
    const Json* medium = DiscMedium(release, byDiscId, discId, trackCount);
    if (medium == nullptr) continue;
    CDiscEntry entry;
    entry.m_title = TextMember(release, "title", "a release has no title");
    entry.m_artist = ArtistCredit(release);
    entry.m_trackTitles = TrackTitles(ArrayMember(*medium, "tracks", "a medium has no tracks"));
    candidates.push_back(std::move(entry));
    facts.push_back(FactsOf(release));
  }
}

void ReadStub(const Json& stub, std::vector<CDiscEntry>& candidates,
              std::vector<MusicBrainzReleaseFacts>& facts) {
  CDiscEntry entry;
  entry.m_title = TextMember(stub, "title", "a CD stub has no title");
  if (const Json* artist = Member(stub, "artist")) entry.m_artist = Text(*artist, "a CD stub's artist is not text");
  for (const Json& track : ArrayMember(stub, "tracks", "a CD stub has no tracks")) {
    ObjectOf(track, "a track is not an object");
    entry.m_trackTitles.push_back(TextMember(track, "title", "a track has no title"));
  }
  candidates.push_back(std::move(entry));
  facts.emplace_back();
}

} // namespace

MusicBrainzAnswer ParseMusicBrainzAnswer(std::string_view json, const std::string& discId,
                                         std::size_t trackCount, std::vector<CDiscEntry>& candidates,
                                         std::string& problem) {
  std::vector<MusicBrainzReleaseFacts> facts;
  return ParseMusicBrainzAnswer(json, discId, trackCount, candidates, facts, problem);
}

MusicBrainzAnswer ParseMusicBrainzAnswer(std::string_view json, const std::string& discId,
                                         std::size_t trackCount, std::vector<CDiscEntry>& candidates,
                                         std::vector<MusicBrainzReleaseFacts>& facts,
                                         std::string& problem) {
  candidates.clear();
  facts.clear();
  problem.clear();
  if (json.size() > kMusicBrainzMaxAnswer) {
    problem = "the answer is larger than 4 MiB";
    return MusicBrainzAnswer::Malformed;
  }
  const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t, Json&) {
    if (static_cast<std::size_t>(depth) > kMaxDepth) throw CShapeError{"the answer is nested too deep"};
    return true;
  };
  try {
    const Json answer = Json::parse(json, limitDepth);
    if (!answer.is_object()) throw CShapeError{"the answer is not an object"};
    if (Member(answer, "releases") != nullptr) {
      // A filed disc names itself; a list of releases matched on the TOC has
      // no ID of its own.
      ReadReleases(answer, Member(answer, "id") != nullptr, discId, trackCount, candidates,
                   facts);
    } else if (Member(answer, "tracks") != nullptr) {
      ReadStub(answer, candidates, facts);
    } else {
      throw CShapeError{"the answer is neither a disc, a release list nor a CD stub"};
    }
  } catch (const CShapeError& error) {
    candidates.clear();
    facts.clear();
    problem = error.what;
    return MusicBrainzAnswer::Malformed;
  } catch (const Json::exception&) {
    candidates.clear();
    facts.clear();
    problem = "the answer is not JSON";
    return MusicBrainzAnswer::Malformed;
  }
  return candidates.empty() ? MusicBrainzAnswer::NoEntry : MusicBrainzAnswer::Entries;
}
