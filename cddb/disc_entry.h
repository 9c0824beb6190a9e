//===- cddb/disc_entry.h - A parsed xmcd database entry ----------*- C++ -*-===//
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cddb/entry_encoding.h"

// One keyword line of an entry as it came: "EXTD=Recorded live\\n" is the
// keyword "EXTD" and the value "Recorded live\\n", its escapes undecoded.
struct CEntryField {
  std::string keyword;
  std::string value;
  bool operator==(const CEntryField&) const = default;
};

// Its texts are UTF-8; `m_encoding` says what the source sent them in (a
// CDDB server's entry its detected encoding, MusicBrainz and CD-Text UTF-8),
// so that the cache can keep the bytes as they came.
class CDiscEntry {
public:
  EntryEncoding m_encoding = EntryEncoding::Utf8;
  std::vector<std::int32_t> m_frameOffsets;
  std::int32_t m_discLength = 0;
  std::int32_t m_revision = 0;
  std::string m_submitClient;
  std::string m_submitVersion;
  std::string m_submitComment;
  std::uint32_t m_discId = 0;
  std::string m_artist;
  std::string m_title;
  std::vector<std::string> m_trackTitles;
  std::vector<std::string> m_extendedData;
  std::vector<std::string> m_extendedTrackData;
  std::vector<std::int32_t> m_playOrder;
  // Every keyword line of the entry as received, in order (DISCID, DTITLE,
  // TTITLEn, EXTD, EXTTn, PLAYORDER, DYEAR, DGENRE, any other); empty for an
  // entry of a source that sends no xmcd (MusicBrainz, CD-Text).
  std::vector<CEntryField> m_fields;
  // Where the entry came from, as the lookup names the source
  // ("www.gnudb.org:80", "MusicBrainz (musicbrainz.org)", "CD-Text").
  std::string m_source;
};
