//===- tests/support/recording_chooser.h - A chooser that answers as told -*- C++ -*-===//
//
// Stands in for the user (or the command line) when a source offers
// several matches: records every list it was offered and gives a set
// answer, so that a test sees what was offered and what came of the choice.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <vector>

#include "lookup/candidate_chooser.h"

class CRecordingChooser final : public CCandidateChooser {
public:
  explicit CRecordingChooser(int answer) : m_answer(answer) {}
  int Choose(const std::vector<CCandidate>& candidates) override {
    m_offers.push_back(candidates);
    return m_answer;
  }
  bool TakesTheEvidencesBestUnasked() const override { return m_asksTheUser; }
  const int m_answer;
  // As the window's chooser (true) or a list's.
  bool m_asksTheUser = false;
  std::vector<std::vector<CCandidate>> m_offers;
};
