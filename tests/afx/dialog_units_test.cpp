//===- tests/afx/dialog_units_test.cpp ------------------------------------===//
#include "platform/afx/dialog_units.h"

#include <gtest/gtest.h>

namespace {

// The width is the total for 52 letters, so the average is width / 52, while the height passes
// through unchanged. 338 is the smallest width that gives 7; truncating instead of rounding would
// give 6 for both 338 and 363 (363 / 52 = 6.98).
TEST(DialogUnits, BaseUnitsRoundTheAverageOf52Letters) {
  struct TestCase {
    int width;
    int height;
    AfxBaseUnits expected;
  };
  const TestCase cases[] = {
      {312, 12, {6, 12}}, // exactly 6 a letter
      {337, 12, {6, 12}}, // 6.48 rounds down
      {338, 13, {7, 13}}, // 6.5 rounds up, as the platform rounds
      {363, 16, {7, 16}},
  };
  for (const TestCase& c : cases) {
    // The widths differ from row to row, so a failure's trace identifies its row.
    SCOPED_TRACE(c.width);
    EXPECT_EQ(AfxBaseUnitsFromFont(c.width, c.height), c.expected);
  }
}

TEST(DialogUnits, RectanglesScaleByAQuarterAndAnEighthRoundedToNearest) {
  struct TestCase {
    const char* name;
    RECT dialogUnits;
    AfxBaseUnits units;
    RECT pixels;
  };
  // Horizontal edges are x * width / 4 and vertical ones y * height / 8: the button's right edge
  // is 52 * 6 / 4 = 78, its bottom 38 * 12 / 8 = 57. The negative row catches rounding by adding a
  // half and truncating, which would turn -4.5 into -4.
  const TestCase cases[] = {
      {"main dialog at 6x12", {0, 0, 221, 223}, {6, 12}, {0, 0, 332, 335}},  // 331.5 and 334.5 round up
      {"fetch button at 6x12", {2, 22, 52, 38}, {6, 12}, {3, 33, 78, 57}},
      {"about box at 7x13", {0, 0, 235, 55}, {7, 13}, {0, 0, 411, 89}},      // 411.25, 89.375
      {"zero", {0, 0, 0, 0}, {6, 12}, {0, 0, 0, 0}},
      {"negative rounds away from zero", {-2, -3, 0, 0}, {6, 12}, {-3, -5, 0, 0}}, // -3, -4.5
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MapDialogRect(c.dialogUnits, c.units), c.pixels);
  }
}

} // namespace
