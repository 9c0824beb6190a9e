//===- platform/afx/dialog_dpi_win32.cpp - A dialog at a new DPI ----------===//
//
// The layout is the template's, read back from the executable's resource
// (dialog_template_win32.cpp), mapped with the dialog units of the font
// made at the new DPI (dialog_units.cpp): the dialog manager's own rules,
// so that a dialog moved back to the DPI it started at is laid out to the
// pixel as the dialog manager laid it out.
//
//===----------------------------------------------------------------------===//
#include "platform/afx/dialog_dpi_win32.h"

#include <cstdint>
#include <cwchar>

#include "platform/afx/dialog_template_win32.h"

namespace brisko::afx {

namespace {

constexpr const wchar_t* kTemplateProperty = L"Brisko.Template";
constexpr const wchar_t* kFontProperty = L"Brisko.DpiFont";

// DIALOG_DPI_CHANGE_BEHAVIORS: DDC_DISABLE_ALL.
constexpr int kDialogDpiChangeDisableAll = 1;

template <typename Function>
Function User32Function(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// The window rectangle around `client` at `dpi`: Windows 10's
// AdjustWindowRectExForDpi where there is one.
RECT Framed(RECT client, DWORD style, DWORD exStyle, UINT dpi) {
  using ForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto forDpi = User32Function<ForDpi>("AdjustWindowRectExForDpi");
  if (forDpi == nullptr || !forDpi(&client, style, FALSE, exStyle, dpi)) AdjustWindowRectEx(&client, style, FALSE, exStyle);
  return client;
}

bool IsIconStatic(HWND control, DWORD style) {
  wchar_t name[16] = L"";
  GetClassNameW(control, name, 16);
  return _wcsicmp(name, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON;
}

void Place(HWND window, const RECT& rect, UINT flags) {
  SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void KeepDpiLayout(HWND dialog, UINT templateId) {
  SetPropW(dialog, kTemplateProperty, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(templateId)));
  using Behaviour = BOOL(WINAPI*)(HWND, int, int);
  static const auto setBehaviour = User32Function<Behaviour>("SetDialogDpiChangeBehavior");
  if (setBehaviour != nullptr) setBehaviour(dialog, kDialogDpiChangeDisableAll, kDialogDpiChangeDisableAll);
}

bool FollowDpiChange(HWND dialog, UINT dpi, const RECT* suggested) {
  const auto templateId = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(GetPropW(dialog, kTemplateProperty)));
  DialogTemplate layout;
  if (templateId == 0 || dpi == 0 || !ReadDialogTemplate(GetModuleHandleW(nullptr), templateId, layout)) return false;
  UniqueFont font = CreateDialogFont(layout, dpi);
  const AfxBaseUnits units = font ? BaseUnitsOfFont(font.get()) : AfxBaseUnits{0, 0};
  if (units.x <= 0 || units.y <= 0) return false;

  // The dialog first, so that no control is cut by the old frame meanwhile.
  const RECT client = MapDialogRect(layout.units, units);
  RECT frame = Framed(client, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)),
                      static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)), dpi);
  RECT now{};
  GetWindowRect(dialog, &now);
  const POINT corner = suggested != nullptr ? POINT{suggested->left, suggested->top} : POINT{now.left, now.top};
  OffsetRect(&frame, corner.x - frame.left, corner.y - frame.top);
  Place(dialog, frame, 0);
  // A frame other than the one reckoned (a window manager's, under Wine)
  // must not eat into the client area.
  RECT got{};
  GetClientRect(dialog, &got);
  if (got.right != client.right || got.bottom != client.bottom) {
    frame.right += client.right - got.right;
    frame.bottom += client.bottom - got.bottom;
    Place(dialog, frame, SWP_NOMOVE);
  }

  // The controls are the template's items in its order (their Z order).
  std::size_t index = 0;
  for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr && index < layout.items.size();
       control = GetWindow(control, GW_HWNDNEXT), ++index) {
    const DialogTemplateItem& item = layout.items[index];
    // The font before the size: a combo box sizes its field from its font.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    // An icon keeps the size of its image.
    Place(control, PlaceOfItem(item, units), IsIconStatic(control, item.style) ? SWP_NOSIZE : 0);
  }
  InvalidateRect(dialog, nullptr, TRUE);

  // The controls hold the new font now; the one before goes.
  if (auto* before = static_cast<HFONT>(GetPropW(dialog, kFontProperty))) DeleteObject(before);
  SetPropW(dialog, kFontProperty, font.release());
  return true;
}

void ForgetDpiLayout(HWND dialog) {
  RemovePropW(dialog, kTemplateProperty);
  if (auto* font = static_cast<HFONT>(RemovePropW(dialog, kFontProperty))) DeleteObject(font);
}

} // namespace brisko::afx
