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

// The dialog manager places a control by its corner and its size, each
// rounded: the main dialog's 閉じる at 90, 208 sized 50 x 16 in base units
// 7 x 13 ends at 158 + 88 = 246, a pixel right of MapDialogRect's 245.
TEST(DialogUnits, ControlsMapCornerAndSizeEachRounded) {
  struct TestCase {
    const char* name;
    int x, y, cx, cy;
    AfxBaseUnits units;
    RECT pixels;
  };
  const TestCase cases[] = {
      {"close button at 7x13", 90, 208, 50, 16, {7, 13}, {158, 338, 246, 364}}, // 157.5 + 87.5
      {"disc ID label at 7x13", 137, 13, 34, 8, {7, 13}, {240, 21, 300, 34}},   // 239.75 + 59.5
      {"fetch button at 6x12", 7, 27, 50, 16, {6, 12}, {11, 41, 86, 65}},       // 10.5 + 75
      {"a caption of no size", 7, 46, 0, 0, {13, 24}, {23, 138, 23, 138}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AfxMapDialogItem(c.x, c.y, c.cx, c.cy, c.units), c.pixels);
  }
  // Where they differ from the rectangle mapped as a whole.
  EXPECT_EQ(MapDialogRect(RECT{90, 208, 140, 224}, AfxBaseUnits{7, 13}), (RECT{158, 338, 245, 364}));
}

} // namespace
