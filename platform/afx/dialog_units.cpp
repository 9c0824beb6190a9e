//===- platform/afx/dialog_units.cpp - Dialog units to pixels -------------===//
#include "platform/afx/dialog_units.h"

#include <cstdint>
#include <cstdlib>

#ifndef _WIN32
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  // Half the divisor is added to the magnitude and the sign put back after, so halves round away
  // from zero: -7 * 6 / 4 is -10.5 and gives -11.
  const std::int64_t magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
  return static_cast<int>(((product < 0) != (c < 0)) ? -magnitude : magnitude);
}
#endif

AfxBaseUnits AfxBaseUnitsFromFont(int widthOf52Letters, int height) {
  // (total / 26 + 1) / 2 is the platform's way of rounding total / 52.
  return {(widthOf52Letters / 26 + 1) / 2, height};
}

// With base x 6, x 7 and cx 7 each map to 11, so right is 22, where mapping the edge 14 directly
// gives 21.
RECT AfxMapDialogItem(int x, int y, int cx, int cy, AfxBaseUnits units) {
  const int left = MulDiv(x, units.x, 4);
  const int top = MulDiv(y, units.y, 8);
  return {left, top, left + MulDiv(cx, units.x, 4), top + MulDiv(cy, units.y, 8)};
}

RECT MapDialogRect(const RECT& rect, AfxBaseUnits units) {
  return {MulDiv(rect.left, units.x, 4), MulDiv(rect.top, units.y, 8),
          MulDiv(rect.right, units.x, 4), MulDiv(rect.bottom, units.y, 8)};
}
