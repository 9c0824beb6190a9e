//===- platform/afx/dialog_template_win32.h - A dialog resource read back -*- C++ -*-===//
//
// The DIALOGEX resource an executable carries, read as the dialog manager
// reads it: the dialog's styles and size, its font, and each control's
// place, in dialog units; and what the dialog manager makes of them at a
// given DPI: the font at that DPI and its base units. A dialog that moves
// to a screen of another DPI is laid out again from these, so that it
// looks as the dialog manager would have built it there; a probe that
// measures the dialog from outside reads the same figures.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/afx/dialog_units.h"

namespace brisko::afx {

struct DialogTemplateItem {
  DWORD style;
  short x, y, cx, cy; // dialog units
};

// Where the dialog manager puts `item` with the base units `units`.
inline RECT PlaceOfItem(const DialogTemplateItem& item, AfxBaseUnits units) {
  return AfxMapDialogItem(item.x, item.y, item.cx, item.cy, units);
}

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT units{}; // 0, 0, width, height in dialog units
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charSet = DEFAULT_CHARSET;
  std::wstring typeFace;
  std::vector<DialogTemplateItem> items; // in template order, the controls' Z order
};

// Template `id` of `module` (an executable loaded as data will do). False
// when there is none, or it is no DIALOGEX with a font of its own.
bool ReadDialogTemplate(HMODULE module, UINT id, DialogTemplate& out);

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The template's font at `dpi` pixels per inch: its point size as pixels
// at that density, as the dialog manager makes it.
UniqueFont CreateDialogFont(const DialogTemplate& dialog, UINT dpi);

// The base units of `font`: the average width of the 52 letters and the
// height, as the dialog manager measures them.
AfxBaseUnits BaseUnitsOfFont(HFONT font);

} // namespace brisko::afx
