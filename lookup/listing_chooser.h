//===- lookup/listing_chooser.h - The command line's list of candidates -*- C++ -*-===//
//
// The chooser of `brisko --lookup --list`: prints the candidates a source
// offers, numbered from 1 as `--choose N` takes them, one a line with the
// source's name, and takes none, so that the lookup ends there. Free of any
// window.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "lookup/candidate_chooser.h"

class CListingChooser final : public CCandidateChooser {
public:
  explicit CListingChooser(std::ostream& out) : m_out(out) {}

  // Prints "N source text" lines, their texts shown safely, and gives -1.
  int Choose(const std::vector<CCandidate>& candidates) override;

  // How many lines have been printed.
  int Listed() const { return m_listed; }

private:
  std::ostream& m_out;
  int m_listed = 0;
};

// `candidate` as one line of the list, without its line end: the source's
// name and the text as ShownText shows them (UTF-8, encoded for the
// locale where the line leaves), every control character (a server's
// bytes could move a terminal's cursor or retitle its window) shown as a
// space.
std::string ListedLine(int number, const CCandidate& candidate);
