//===- musicbrainz/release_parser.cpp - The answer's JSON to entries ------===//
//
// nlohmann-json parses (it also refuses text that is not UTF-8); this file
// only walks the three shapes. The parse is in two passes over the text,
// each linear in its size: nlohmann-json's SAX interface first reads it
// without building anything, counting how deep it nests and looking at
// the cancel as it goes; only an answer that passes is parsed into a tree
// (a plain Json::parse, which looks at nothing: the cancel is looked at
// again before and after it, and it takes a fraction of a second even for
// the largest answer, bench/musicbrainz_parse_bench.cpp).
// (A callback of Json::parse would count depth too, but nlohmann-json calls
// it in a way that rescans the open container at each closing brace, which
// makes an answer of many small objects take time of the square of its
// size.) A member the walk needs that is missing or of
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

#include "musicbrainz/cd_formats.h"
#include "musicbrainz/musicbrainz_settings.h"
#include "platform/cancel/blocking_cancel.h"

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

// The medium's tracks when the medium may hold the disc of a TOC match: a
// CD of the disc's track count; nullptr otherwise.
const Json* TracksOfFittingCd(const Json& medium, std::size_t trackCount) {
  const Json* format = Member(medium, "format");
  if (format == nullptr || !IsCdFamilyFormat(Text(*format, "a format is not text"))) return nullptr;
  const Json* tracks = Member(medium, "tracks");
  if (tracks == nullptr) return nullptr;
  if (!tracks->is_array()) throw CShapeError{"tracks is not a list"};
  return tracks->size() == trackCount ? tracks : nullptr;
}

// Whether `value` is a whole number equal to `expected`.
bool IsNumber(const Json* value, std::int64_t expected) {
  return value != nullptr && value->is_number_integer() && value->get<std::int64_t>() == expected;
}

// Whether the medium lists a disc of the query's offsets and lead-out.
bool ListsTheToc(const Json& medium, const MusicBrainzDiscQuery& disc) {
  const Json* discs = Member(medium, "discs");
  if (discs == nullptr) return false;
  if (!discs->is_array()) throw CShapeError{"discs is not a list"};
  for (const Json& listed : *discs) {
    ObjectOf(listed, "a disc is not an object");
    const Json* offsets = Member(listed, "offsets");
    if (!IsNumber(Member(listed, "sectors"), disc.leadOut) || offsets == nullptr || !offsets->is_array() ||
        offsets->size() != disc.offsets.size())
      continue;
    if (std::equal(disc.offsets.begin(), disc.offsets.end(), offsets->begin(),
                   [](std::int32_t offset, const Json& value) { return IsNumber(&value, offset); }))
      return true;
  }
  return false;
}

// Whether every track of `tracks` lasts as long as the disc's track of the
// same place, within the tolerance; a track of no known length fits none.
bool TrackLengthsFit(const Json& tracks, const MusicBrainzDiscQuery& disc) {
  for (std::size_t i = 0; i < disc.offsets.size(); ++i) {
    const std::int32_t end = i + 1 < disc.offsets.size() ? disc.offsets[i + 1] : disc.leadOut;
    const std::int64_t discMs = (static_cast<std::int64_t>(end) - disc.offsets[i]) * 1000 / 75;
    const Json& track = tracks[i];
    if (!track.is_object()) return false;
    const Json* length = Member(track, "length");
    if (length == nullptr || !length->is_number_integer()) return false;
    const std::int64_t difference = length->get<std::int64_t>() - discMs;
    if (difference > kMusicBrainzTrackLengthToleranceMs || difference < -kMusicBrainzTrackLengthToleranceMs)
      return false;
  }
  return true;
}

struct DiscMediumFound {
  const Json* medium = nullptr;
  MusicBrainzMediumMatch match = MusicBrainzMediumMatch::TrackCount;
};

// The medium of `release` that holds the disc: by the disc ID in an answer
// for a filed disc; in a TOC match, of the CDs of the disc's track count the
// one that lists the disc's TOC, else the one whose track lengths fit, else
// the first.
DiscMediumFound DiscMedium(const Json& release, bool byDiscId, const MusicBrainzDiscQuery& disc) {
  const Json* media = Member(release, "media");
  if (media == nullptr) return {};
  if (!media->is_array()) throw CShapeError{"media is not a list"};
  DiscMediumFound byLengths;
  DiscMediumFound first;
  for (const Json& medium : *media) {
    ObjectOf(medium, "a medium is not an object");
    if (byDiscId) {
      if (HoldsDisc(medium, disc.discId)) return {&medium, MusicBrainzMediumMatch::DiscId};
      continue;
    }
    const Json* tracks = TracksOfFittingCd(medium, disc.trackCount);
    if (tracks == nullptr) continue;
    if (disc.offsets.size() == disc.trackCount && !disc.offsets.empty()) {
      if (ListsTheToc(medium, disc)) return {&medium, MusicBrainzMediumMatch::Toc};
      if (byLengths.medium == nullptr && TrackLengthsFit(*tracks, disc))
        byLengths = {&medium, MusicBrainzMediumMatch::TrackLengths};
    }
    if (first.medium == nullptr) first = {&medium, MusicBrainzMediumMatch::TrackCount};
  }
  return byLengths.medium != nullptr ? byLengths : first;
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

// A whole number shown only: its value when it is one, else 0.
int ShownNumber(const Json& object, const char* key) {
  const Json* value = Member(object, key);
  if (value == nullptr || !value->is_number_integer()) return 0;
  const std::int64_t number = value->get<std::int64_t>();
  return number > 0 && number < 1000 ? static_cast<int>(number) : 0;
}

// What the medium holding the disc says of itself: its format, place, and
// its recordings' ISRCs (each track's recording's "isrcs" list of texts).
void AddMediumFacts(const Json& release, const Json& medium, MusicBrainzReleaseFacts& facts) {
  facts.format = ShownMember(medium, "format");
  facts.mediumPosition = ShownNumber(medium, "position");
  if (const Json* media = Member(release, "media"); media != nullptr && media->is_array())
    facts.mediumCount = static_cast<int>(media->size());
  const Json* tracks = Member(medium, "tracks");
  if (tracks == nullptr || !tracks->is_array()) return;
  for (const Json& track : *tracks) {
    if (!track.is_object()) continue;
    const Json* recording = Member(track, "recording");
    if (recording == nullptr || !recording->is_object()) continue;
    const Json* isrcs = Member(*recording, "isrcs");
    if (isrcs == nullptr || !isrcs->is_array()) continue;
    for (const Json& isrc : *isrcs)
      if (isrc.is_string()) facts.isrcs.push_back(isrc.get<std::string>());
  }
}

void ReadReleases(const Json& answer, bool byDiscId, const MusicBrainzDiscQuery& disc,
                  std::vector<CDiscEntry>& candidates, std::vector<MusicBrainzReleaseFacts>& facts) {
  for (const Json& release : ArrayMember(answer, "releases", "releases is not a list")) {
    ObjectOf(release, "a release is not an object");
    const DiscMediumFound found = DiscMedium(release, byDiscId, disc);
    const Json* medium = found.medium;
    if (medium == nullptr) continue;
    CDiscEntry entry;
    entry.m_title = TextMember(release, "title", "a release has no title");
    entry.m_artist = ArtistCredit(release);
    entry.m_trackTitles = TrackTitles(ArrayMember(*medium, "tracks", "a medium has no tracks"));
    candidates.push_back(std::move(entry));
    facts.push_back(FactsOf(release));
    facts.back().match = found.match;
    facts.back().id = ShownMember(release, "id");
    facts.back().status = ShownMember(release, "status");
    facts.back().disambiguation = ShownMember(release, "disambiguation");
    AddMediumFacts(release, *medium, facts.back());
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
  facts.back().id = ShownMember(stub, "id");
}

// The first pass: reads the whole text through nlohmann-json's SAX
// interface, building nothing. Ends early (false) on nesting deeper than
// kMaxDepth, on text that is not JSON, and on a cancel, which it looks at
// every kEventsBetweenLooks events.
class CDepthCheck final : public nlohmann::json_sax<Json> {
public:
  enum class Stop { None, TooDeep, NotJson, Cancelled };

  explicit CDepthCheck(const MusicBrainzCancelled& cancelled) : m_cancelled{cancelled} {}

  bool null() override { return Event(); }
  bool boolean(bool) override { return Event(); }
  bool number_integer(number_integer_t) override { return Event(); }
  bool number_unsigned(number_unsigned_t) override { return Event(); }
  bool number_float(number_float_t, const string_t&) override { return Event(); }
  bool string(string_t&) override { return Event(); }
  bool binary(binary_t&) override { return Event(); }
  bool key(string_t&) override { return Event(); }
  bool start_object(std::size_t) override { return Open(); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    m_stop = Stop::NotJson;
    return false;
  }

  Stop stop() const { return m_stop; }

private:
  static constexpr std::size_t kEventsBetweenLooks = 4096;

  bool Event() {
    if (++m_events % kEventsBetweenLooks != 0 || !m_cancelled()) return true;
    m_stop = Stop::Cancelled;
    return false;
  }
  bool Open() {
    if (++m_depth > kMaxDepth) {
      m_stop = Stop::TooDeep;
      return false;
    }
    return Event();
  }
  bool Close() {
    --m_depth;
    return Event();
  }

  const MusicBrainzCancelled& m_cancelled;
  std::size_t m_depth = 0;
  std::size_t m_events = 0;
  Stop m_stop = Stop::None;
};

MusicBrainzAnswer Refused(const char* why, std::vector<CDiscEntry>& candidates,
                          std::vector<MusicBrainzReleaseFacts>& facts, std::string& problem) {
  candidates.clear();
  facts.clear();
  problem = why;
  return MusicBrainzAnswer::Malformed;
}

} // namespace

MusicBrainzAnswer ParseMusicBrainzAnswer(std::string_view json, const MusicBrainzDiscQuery& disc,
                                         std::vector<CDiscEntry>& candidates,
                                         std::vector<MusicBrainzReleaseFacts>& facts,
                                         std::string& problem, const MusicBrainzCancelled& cancelled) {
  candidates.clear();
  facts.clear();
  problem.clear();
  if (json.size() > kMusicBrainzMaxAnswer) return Refused("the answer is larger than 4 MiB", candidates, facts, problem);
  const MusicBrainzCancelled isCancelled =
      cancelled ? cancelled : MusicBrainzCancelled{brisko::platform::CurrentThreadCancelled};
  if (isCancelled()) return MusicBrainzAnswer::Cancelled;

  CDepthCheck check{isCancelled};
  if (!Json::sax_parse(json, &check)) {
    switch (check.stop()) {
    case CDepthCheck::Stop::Cancelled:
      return MusicBrainzAnswer::Cancelled;
    case CDepthCheck::Stop::TooDeep:
      return Refused("the answer is nested too deep", candidates, facts, problem);
    case CDepthCheck::Stop::NotJson:
    case CDepthCheck::Stop::None:
      break;
    }
    return Refused("the answer is not JSON", candidates, facts, problem);
  }
  if (isCancelled()) return MusicBrainzAnswer::Cancelled;
  try {
    const Json answer = Json::parse(json);
    if (isCancelled()) return MusicBrainzAnswer::Cancelled;
    if (!answer.is_object()) throw CShapeError{"the answer is not an object"};
    if (Member(answer, "releases") != nullptr) {
      // A filed disc names itself; a list of releases matched on the TOC has
      // no ID of its own.
      ReadReleases(answer, Member(answer, "id") != nullptr, disc, candidates, facts);
    } else if (Member(answer, "tracks") != nullptr) {
      ReadStub(answer, candidates, facts);
    } else {
      throw CShapeError{"the answer is neither a disc, a release list nor a CD stub"};
    }
  } catch (const CShapeError& error) {
    return Refused(error.what, candidates, facts, problem);
  } catch (const Json::exception&) {
    return Refused("the answer is not JSON", candidates, facts, problem);
  }
  return candidates.empty() ? MusicBrainzAnswer::NoEntry : MusicBrainzAnswer::Entries;
}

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
  MusicBrainzDiscQuery disc;
  disc.discId = discId;
  disc.trackCount = trackCount;
  return ParseMusicBrainzAnswer(json, disc, candidates, facts, problem);
}
