//===- platform/afx/dialog_units.h - Dialog units to pixels -------*- C++ -*-===//
//
// Stand-in for MapDialogRect and the dialog base units behind it. A template
// measures in dialog units: a quarter of the average character width and an
// eighth of the character height of the dialog's font, so that a layout
// keeps its proportions with any font. The average width is that of the 52
// letters A-Z and a-z, as the original platform measures it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "platform/afx/afx_types.h"

// The base units of a font: x from the width of "A..Za..z" in pixels
// (divided by 52, rounded to nearest), y the font's height in pixels.
struct AfxBaseUnits {
  int x;
  int y;
  friend bool operator==(const AfxBaseUnits&, const AfxBaseUnits&) = default;
};
AfxBaseUnits AfxBaseUnitsFromFont(int widthOf52Letters, int height);

// MapDialogRect: `rect` from dialog units to pixels: left and right times
// base x / 4, top and bottom times base y / 8, each rounded to nearest as
// MulDiv rounds (halves away from zero).
RECT MapDialogRect(const RECT& rect, AfxBaseUnits units);

// Where the dialog manager puts a control of a template at x, y, sized
// cx, cy dialog units: the corner and the size each mapped and rounded on
// its own, so that the right and bottom edges may be a pixel from those of
// the rectangle MapDialogRect maps.
RECT AfxMapDialogItem(int x, int y, int cx, int cy, AfxBaseUnits units);

#ifndef _WIN32
// MulDiv: a * b / c with a 64-bit intermediate, rounded half away from zero;
// -1 when c is 0. (Windows has its own.)
int MulDiv(int a, int b, int c);
#endif
