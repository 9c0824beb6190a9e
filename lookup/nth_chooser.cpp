//===- lookup/nth_chooser.cpp - The command line's fixed choice --------------===//
#include "lookup/nth_chooser.h"

#include <string>

int CNthChooser::Choose(const std::vector<CCandidate>& candidates) {
  const auto count = static_cast<long long>(candidates.size());
  // The number counts from 1 and the result from 0: with three candidates, 3 returns index 2,
  // while 4, 0 or a negative number falls through to the error line.
  if (m_number >= 1 && m_number <= count) return m_number - 1;
  m_outOfRange = true;
  // An empty list has no front() to name a source.
  const std::string source = candidates.empty() ? std::string() : " from " + candidates.front().source;
  m_errors << "brisko: --choose " << m_number << ": there " << (count == 1 ? "is " : "are ") << count
           << (count == 1 ? " candidate" : " candidates") << source << "\n";
  m_errors.flush();
  return -1;
}
