//===- lookup/listing_chooser.cpp - The command line's list of candidates ----===//
#include "lookup/listing_chooser.h"

#include "lookup/shown_text.h"

std::string ListedLine(int number, const CCandidate& candidate) {
  // Every candidate's text is UTF-8, decoded where it entered.
  return std::to_string(number) + " " + ShownText(candidate.source) + " " + ShownText(candidate.text);
}

int CListingChooser::Choose(const std::vector<CCandidate>& candidates) {
  int number = 1;
  for (const CCandidate& candidate : candidates) m_out << ListedLine(number++, candidate) << "\n";
  m_out.flush();
  m_listed += static_cast<int>(candidates.size());
  return -1;
}
