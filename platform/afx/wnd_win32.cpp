//===- platform/afx/wnd_win32.cpp - Windows, system menus, painting -------===//
//
// The calls CWnd, CMenu and DDX_* rest on (window_backend_p.h) are the
// system's own here; painting is BeginPaint and EndPaint.
//
//===----------------------------------------------------------------------===//
#include <string>

#include "platform/afx/window_win32_p.h"

namespace brisko::afx {

namespace {

constexpr const char* kWndProperty = "Brisko.CWnd";
constexpr const char* kSuperProperty = "Brisko.SuperProc";

WNDPROC SuperProcOf(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetPropA(hwnd, kSuperProperty)); }

// Undoes Subclass or AttachControl for `hwnd`: the window keeps no pointer
// to an object that may be gone.
void Unlink(HWND hwnd) {
  if (WNDPROC super = SuperProcOf(hwnd)) {
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    RemovePropA(hwnd, kSuperProperty);
  }
  RemovePropA(hwnd, kWndProperty);
}

BOOL CALLBACK DetachChild(HWND child, LPARAM) {
  if (CWnd* wnd = WndFromHandle(child)) wnd->Detach();
  return TRUE;
}

LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = WndFromHandle(hwnd);
  const WNDPROC super = SuperProcOf(hwnd);
  if (wnd == nullptr || super == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
  case WM_DESTROY:
    // The controls go with the dialog: their wrappers forget them now.
    EnumChildWindows(hwnd, &DetachChild, 0);
    break;
  case WM_NCDESTROY:
    // The last message: the window goes back to its own procedure for it.
    wnd->Detach();
    return CallWindowProcA(super, hwnd, message, wParam, lParam);
  default: break;
  }
  return wnd->WindowProc(message, wParam, lParam);
}

} // namespace

CWnd* WndFromHandle(HWND hwnd) {
  return hwnd != nullptr ? static_cast<CWnd*>(GetPropA(hwnd, kWndProperty)) : nullptr;
}

void AttachControl(CWnd& wnd, HWND hwnd) {
  if (hwnd == nullptr) return;
  wnd.m_hWnd = hwnd;
  SetPropA(hwnd, kWndProperty, &wnd);
}

void Subclass(CWnd& wnd, HWND hwnd) {
  AttachControl(wnd, hwnd);
  const auto super = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
  SetPropA(hwnd, kSuperProperty, reinterpret_cast<HANDLE>(super));
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc));
}

void UnlinkWnd(HWND hwnd, const CWnd& wnd) {
  if (hwnd != nullptr && WndFromHandle(hwnd) == &wnd) Unlink(hwnd);
}

LRESULT DefaultProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == nullptr) return 0;
  // A subclassed dialog's default is its dialog procedure (DefDlgProc).
  if (WNDPROC super = SuperProcOf(hwnd)) return CallWindowProcA(super, hwnd, message, wParam, lParam);
  return ::DefWindowProc(hwnd, message, wParam, lParam);
}

HWND DialogItem(HWND dialog, int id) { return dialog != nullptr ? ::GetDlgItem(dialog, id) : nullptr; }

// GetWindowTextA in full, whatever its length.
std::string TextOfWindow(HWND hwnd) {
  if (hwnd == nullptr) return {};
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  const int length = GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return text;
}

void SetTextOfWindow(HWND hwnd, std::string_view text) {
  if (hwnd != nullptr) ::SetWindowText(hwnd, std::string(text).c_str());
}

bool HasSystemMenu(HWND hwnd, BOOL revert) { return hwnd != nullptr && ::GetSystemMenu(hwnd, revert) != nullptr; }

bool IsMinimized(HWND hwnd) { return hwnd != nullptr && ::IsIconic(hwnd) != FALSE; }

RECT ClientRectOf(HWND hwnd) {
  RECT rect{0, 0, 0, 0};
  if (hwnd != nullptr) ::GetClientRect(hwnd, &rect);
  return rect;
}

// --- The system menu: the window's own ---------------------------------------

namespace {

// The owner's system menu, asked afresh: the window may have gone.
HMENU SystemMenuOf(HWND owner) { return owner != nullptr ? ::GetSystemMenu(owner, FALSE) : nullptr; }

} // namespace

BOOL AppendSystemMenuItem(HWND owner, UINT flags, UINT id, const char* text) {
  HMENU menu = SystemMenuOf(owner);
  return menu != nullptr ? ::AppendMenu(menu, flags, id, text) : FALSE;
}

int SystemMenuItemCount(HWND owner) {
  HMENU menu = SystemMenuOf(owner);
  return menu != nullptr ? ::GetMenuItemCount(menu) : -1;
}

UINT SystemMenuItemId(HWND owner, int position) {
  HMENU menu = SystemMenuOf(owner);
  return menu != nullptr ? ::GetMenuItemID(menu, position) : static_cast<UINT>(-1);
}

std::string SystemMenuItemText(HWND owner, UINT position, UINT flags) {
  HMENU menu = SystemMenuOf(owner);
  if (menu == nullptr) return {};
  const int length = ::GetMenuString(menu, position, nullptr, 0, flags);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = ::GetMenuString(menu, position, text.data(), length + 1, flags);
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

} // namespace brisko::afx

// --- CPaintDC -----------------------------------------------------------

CPaintDC::CPaintDC(CWnd* wnd)
    : m_hWndPainted(wnd != nullptr ? wnd->m_hWnd : nullptr), m_ps{},
      m_hDC(m_hWndPainted != nullptr ? BeginPaint(m_hWndPainted, &m_ps) : nullptr) {}

CPaintDC::~CPaintDC() {
  if (m_hWndPainted != nullptr) EndPaint(m_hWndPainted, &m_ps);
}
