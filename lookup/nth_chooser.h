//===- lookup/nth_chooser.h - The command line's fixed choice --------*- C++ -*-===//
//
// The chooser of `brisko --lookup`: without asking anyone it takes the
// first candidate, as a lookup did before sources offered a choice, or the
// one `--choose N` names. Free of any window.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <ostream>
#include <vector>

#include "lookup/candidate_chooser.h"

class CNthChooser final : public CCandidateChooser {
public:
  // Takes candidate `number`, counted from 1 as `--list` numbers them. A
  // list without that many gets one line on `errors` and no choice.
  CNthChooser(int number, std::ostream& errors) : m_number(number), m_errors(errors) {}

  int Choose(const std::vector<CCandidate>& candidates) override;

  // Whether a list was too short for the number (its line is written).
  bool OutOfRange() const { return m_outOfRange; }

private:
  const int m_number;
  std::ostream& m_errors;
  bool m_outOfRange = false;
};
