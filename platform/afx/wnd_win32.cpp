//===- platform/afx/wnd_win32.cpp - Windows, system menus, painting -------===//
//
// Every text goes to the system and comes back through the W functions, as
// UTF-16 turned from and into the program's UTF-8: a title shows whole
// whatever the ANSI code page holds. The windows are Unicode windows (made
// by DialogBoxParamW, subclassed by SetWindowLongPtrW, whose A form would
// make them ANSI ones), so no text the layer hands over is turned into the
// code page on the way. A message the program sends itself through
// CWnd::SendMessage is the system's ANSI one, as in MFC built without UNICODE.
//
// The calls CWnd, CMenu and DDX_* rest on (window_backend_p.h) are the
// system's own here; painting is BeginPaint and EndPaint.
//
//===----------------------------------------------------------------------===//
#include <string>

#include "platform/afx/announcement_win32.h"
#include "platform/afx/window_win32_p.h"
#include "platform/system/wide_text.h"

namespace brisko::afx {

using brisko::platform::Utf8FromWide;
using brisko::platform::WideFromUtf8;

namespace {

constexpr const wchar_t* kWndProperty = L"Brisko.CWnd";
constexpr const wchar_t* kSuperProperty = L"Brisko.SuperProc";

WNDPROC SuperProcOf(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetPropW(hwnd, kSuperProperty)); }

// Undoes Subclass or AttachControl for `hwnd`: the window keeps no pointer
// to an object that may be gone.
void Unlink(HWND hwnd) {
  if (WNDPROC super = SuperProcOf(hwnd)) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    RemovePropW(hwnd, kSuperProperty);
  }
  RemovePropW(hwnd, kWndProperty);
}

// Runs for nested children too; one without a CWnd is passed over, and TRUE keeps the enumeration
// going.
BOOL CALLBACK DetachChild(HWND child, LPARAM) {
  if (CWnd* wnd = WndFromHandle(child)) wnd->Detach();
  return TRUE;
}

LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = WndFromHandle(hwnd);
  const WNDPROC super = SuperProcOf(hwnd);
  if (wnd == nullptr || super == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
  case WM_DESTROY:
    // The controls go with the dialog: their wrappers forget them now.
    EnumChildWindows(hwnd, &DetachChild, 0);
    ForgetLiveRegion(hwnd);
    break;
  case WM_SETCURSOR:
    // A lookup's busy pointer over the client area, where the class's
    // arrow would otherwise come back at every move.
    if (AfxGetApp() != nullptr && AfxGetApp()->m_nWaitCursorCount > 0 && LOWORD(lParam) == HTCLIENT) {
      ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32650))); // IDC_APPSTARTING
      return TRUE;
    }
    break;
  case WM_NCDESTROY:
    // The last message: the window goes back to its own procedure for it.
    wnd->Detach();
    return CallWindowProcW(super, hwnd, message, wParam, lParam);
  default: break;
  }
  return wnd->WindowProc(message, wParam, lParam);
}

} // namespace

CWnd* WndFromHandle(HWND hwnd) {
  return hwnd != nullptr ? static_cast<CWnd*>(GetPropW(hwnd, kWndProperty)) : nullptr;
}

void AttachControl(CWnd& wnd, HWND hwnd) {
  if (hwnd == nullptr) return;
  wnd.m_hWnd = hwnd;
  SetPropW(hwnd, kWndProperty, &wnd);
}

void Subclass(CWnd& wnd, HWND hwnd) {
  AttachControl(wnd, hwnd);
  const auto super = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
  SetPropW(hwnd, kSuperProperty, reinterpret_cast<HANDLE>(super));
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc));
}

void UnlinkWnd(HWND hwnd, const CWnd& wnd) {
  if (hwnd != nullptr && WndFromHandle(hwnd) == &wnd) Unlink(hwnd);
}

LRESULT DefaultProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == nullptr) return 0;
  // A subclassed dialog's default is its dialog procedure (DefDlgProc).
  if (WNDPROC super = SuperProcOf(hwnd)) return CallWindowProcW(super, hwnd, message, wParam, lParam);
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND DialogItem(HWND dialog, int id) { return dialog != nullptr ? ::GetDlgItem(dialog, id) : nullptr; }

namespace {

// GetWindowTextW in full, whatever its length.
std::wstring WideTextOf(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  const int length = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return text;
}

// A dialog's edit box or static text, where the program shows its answers
// (the result, the failure, the disc ID); not a caption of a window.
bool ShowsAnswers(HWND hwnd) {
  if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) == 0) return false;
  wchar_t className[16] = L"";
  GetClassNameW(hwnd, className, 16);
  if (lstrcmpiW(className, L"Edit") == 0) return true;
  return lstrcmpiW(className, L"Static") == 0 && (GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_TYPEMASK) != SS_ICON;
}

} // namespace

std::string TextOfWindow(HWND hwnd) { return hwnd != nullptr ? Utf8FromWide(WideTextOf(hwnd)) : std::string(); }

void SetTextOfWindow(HWND hwnd, std::string_view utf8) {
  if (hwnd == nullptr) return;
  const std::wstring text = WideFromUtf8(utf8);
  // Each new text the program puts where it shows its answers is spoken,
  // wherever the focus is; the same text again is no news. What the user
  // types never comes this way.
  const bool news = ShowsAnswers(hwnd) && WideTextOf(hwnd) != text;
  ::SetWindowTextW(hwnd, text.c_str());
  if (news) Announce(hwnd, text);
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

BOOL AppendSystemMenuItem(HWND owner, UINT flags, UINT id, const char* utf8) {
  HMENU menu = SystemMenuOf(owner);
  if (menu == nullptr) return FALSE;
  // A separator's "text" is no string: nothing to turn.
  if (utf8 == nullptr || (flags & MF_SEPARATOR) != 0) return ::AppendMenuW(menu, flags, id, nullptr);
  return ::AppendMenuW(menu, flags, id, WideFromUtf8(utf8).c_str());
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
  const int length = ::GetMenuStringW(menu, position, nullptr, 0, flags);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetMenuStringW(menu, position, wide.data(), length + 1, flags);
  wide.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return Utf8FromWide(wide);
}

} // namespace brisko::afx

// --- CPaintDC -----------------------------------------------------------

CPaintDC::CPaintDC(CWnd* wnd)
    : m_hWndPainted(wnd != nullptr ? wnd->m_hWnd : nullptr), m_ps{},
      m_hDC(m_hWndPainted != nullptr ? BeginPaint(m_hWndPainted, &m_ps) : nullptr) {}

// Pairs with BeginPaint in the constructor and releases the device context, so m_hDC needs no
// release of its own.
CPaintDC::~CPaintDC() {
  if (m_hWndPainted != nullptr) EndPaint(m_hWndPainted, &m_ps);
}
