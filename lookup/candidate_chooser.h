//===- lookup/candidate_chooser.h - Picking one of several matches -*- C++ -*-===//
//
// A source may find several entries for one disc: a CDDB query answers a
// list of inexact or multiple matches, and MusicBrainz knows a disc in
// several releases. Rather than take the first silently, the source hands
// the list to a chooser: the window asks the user, the command line takes
// the first or the one named by an option.
//
// Called on the lookup's own thread; a chooser that asks the user waits
// there for the answer, and a cancel of the lookup (the window closing)
// must end that wait.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CCandidate {
  // The source that offers it, as the failure text names it.
  std::string source;
  // One line describing it: for CDDB the category, the disc ID and the
  // title line as the server sent it; for MusicBrainz the title, artist,
  // year, country, label, catalogue number and barcode where given.
  std::string text;
  // Whether `text` is UTF-8; otherwise it is in the locale's encoding, as
  // CDDB servers send their text.
  bool utf8 = false;
  // What `text` is made of, by name, for a reader that wants the parts (a
  // list in JSON): for MusicBrainz "title", "artist", "year", "country",
  // "label", "catalog_number", "barcode", "format", "disc" ("2/4"),
  // "disambiguation", "evidence" ("バーコード一致, ISRC 11/12") and "release"
  // (its MBID), each where the release has it, in that order, UTF-8; empty
  // for a source that offers the line only.
  std::vector<std::pair<std::string, std::string>> fields{};
};

class CCandidateChooser {
public:
  virtual ~CCandidateChooser() = default;

  // The index of the chosen candidate, or -1 when none was chosen (the
  // user closed the chooser): the lookup then ends, and no further source
  // is asked.
  virtual int Choose(const std::vector<CCandidate>& candidates) = 0;

  // Whether the source may take the one match the disc's own evidence names
  // alone without calling Choose: a person need not be asked then (unless
  // they asked for the list), while a chooser that lists or takes by number
  // is always handed the whole list, so that the numbers stay the same.
  virtual bool TakesTheEvidencesBestUnasked() const { return false; }
};
