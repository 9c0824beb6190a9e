//===- tests/lookup/nth_chooser_test.cpp - The command line's fixed choice --===//
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "lookup/nth_chooser.h"

namespace {

std::vector<CCandidate> Candidates(int count) {
  std::vector<CCandidate> candidates;
  // The index becomes the last digit of the disc id, which keeps the candidates distinct and the
  // id at eight digits for counts up to ten.
  for (int i = 0; i < count; ++i)
    candidates.push_back({"freedb.example", "rock 1a03390" + std::to_string(i) + " A / B", false});
  return candidates;
}

TEST(NthChooser, TakesTheNumberedCandidateOrFailsWithOneLine) {
  // The number counts from 1 and the expected index from 0, so 3 of 5 gives 2. Zero and negative
  // numbers fail like those past the end. The message says "is 1 candidate" for one, and names no
  // source for an empty list, which has no candidate to take it from.
  const struct {
    int number;
    int count;
    int expected;
    const char* error;
  } cases[] = {
      {1, 2, 0, ""},
      {2, 2, 1, ""},
      {3, 5, 2, ""},
      {3, 2, -1, "brisko: --choose 3: there are 2 candidates from freedb.example\n"},
      {2, 1, -1, "brisko: --choose 2: there is 1 candidate from freedb.example\n"},
      {0, 2, -1, "brisko: --choose 0: there are 2 candidates from freedb.example\n"},
      {-1, 2, -1, "brisko: --choose -1: there are 2 candidates from freedb.example\n"},
      {1, 0, -1, "brisko: --choose 1: there are 0 candidates\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << " of " << c.count);
    // A fresh stream and chooser for each row keep one row's error line and OutOfRange() state out
    // of the next.
    std::ostringstream errors;
    CNthChooser chooser(c.number, errors);
    EXPECT_EQ(chooser.Choose(Candidates(c.count)), c.expected);
    EXPECT_EQ(errors.str(), c.error);
    EXPECT_EQ(chooser.OutOfRange(), c.expected < 0);
  }
}

} // namespace
