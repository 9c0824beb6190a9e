//===- platform/afx/wnd_win32.cpp - Windows, menus, painting, data exchange ===//
//
// Every text goes to the system and comes back through the W functions, as
// UTF-16 turned from and into the program's UTF-8: a title shows whole
// whatever the ANSI code page holds. The windows are Unicode windows (made
// by DialogBoxParamW, subclassed by SetWindowLongPtrW, whose A form would
// make them ANSI ones), so no text the layer hands over is turned into the
// code page on the way. A message the program sends itself through
// CWnd::SendMessage is the system's ANSI one, as in MFC built without UNICODE.
//
//===----------------------------------------------------------------------===//
#include <cstdio>
#include <string>

#include "platform/afx/window_win32_p.h"
#include "platform/system/wide_text.h"

namespace brisko::afx {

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

void Report(const char* what, unsigned long long value) {
  std::fprintf(stderr, "brisko: dialog layer: unhandled %s (0x%llx)\n", what, value);
}

CWnd* WndFromHandle(HWND hwnd) {
  return hwnd != nullptr ? static_cast<CWnd*>(GetPropW(hwnd, kWndProperty)) : nullptr;
}

void AttachControl(CWnd& wnd, HWND hwnd) {
  wnd.m_hWnd = hwnd;
  SetPropW(hwnd, kWndProperty, &wnd);
}

void Subclass(CWnd& wnd, HWND hwnd) {
  AttachControl(wnd, hwnd);
  const auto super = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
  SetPropW(hwnd, kSuperProperty, reinterpret_cast<HANDLE>(super));
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc));
}

} // namespace brisko::afx

using brisko::afx::Report;
using brisko::platform::Utf8FromWide;
using brisko::platform::WideFromUtf8;

// --- CWnd ---------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd() { Detach(); }

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd != nullptr && brisko::afx::WndFromHandle(hwnd) == this) brisko::afx::Unlink(hwnd);
  m_hWnd = nullptr;
  m_systemMenu.reset();
  return hwnd;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_hWnd == nullptr) return 0;
  // A subclassed dialog's default is its dialog procedure (DefDlgProc).
  if (WNDPROC super = brisko::afx::SuperProcOf(m_hWnd)) return CallWindowProcW(super, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

HWND CWnd::GetDlgItem(int id) const { return m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, id) : nullptr; }

namespace {

std::wstring Wide(const char* text) { return text != nullptr ? WideFromUtf8(text) : std::wstring(); }

void SetTextOfWindow(HWND hwnd, const char* text) {
  if (hwnd != nullptr) ::SetWindowTextW(hwnd, Wide(text).c_str());
}

// GetWindowTextW in full, whatever its length, as UTF-8.
std::string TextOfWindow(HWND hwnd) {
  if (hwnd == nullptr) return {};
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  const int length = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return Utf8FromWide(text);
}

} // namespace

void CWnd::SetWindowText(const char* text) { SetTextOfWindow(m_hWnd, text); }

void CWnd::GetWindowText(std::string& text) const { text = TextOfWindow(m_hWnd); }

void CWnd::SetDlgItemText(int id, const char* text) {
  if (m_hWnd != nullptr) ::SetDlgItemTextW(m_hWnd, id, Wide(text).c_str());
}

BOOL CWnd::EnableWindow(BOOL enable) { return m_hWnd != nullptr ? ::EnableWindow(m_hWnd, enable) : FALSE; }

BOOL CWnd::IsWindowEnabled() const { return m_hWnd != nullptr ? ::IsWindowEnabled(m_hWnd) : FALSE; }

CMenu* CWnd::GetSystemMenu(BOOL revert) {
  if (m_hWnd == nullptr || ::GetSystemMenu(m_hWnd, revert) == nullptr) return nullptr;
  if (!m_systemMenu) m_systemMenu = std::make_unique<CMenu>(m_hWnd);
  return m_systemMenu.get();
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

BOOL CWnd::IsIconic() const { return m_hWnd != nullptr ? ::IsIconic(m_hWnd) : FALSE; }

void CWnd::GetClientRect(RECT* rect) const {
  if (rect == nullptr) return;
  *rect = RECT{0, 0, 0, 0};
  if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, rect);
}

void CWnd::OnSysCommand(UINT id, LPARAM lParam) { DefWindowProc(WM_SYSCOMMAND, id, lParam); }

void CWnd::OnPaint() { DefWindowProc(WM_PAINT, 0, 0); }

// --- CMenu: the window's own system menu ------------------------------------

namespace {

// The owner's system menu, asked afresh: the window may have gone.
HMENU SystemMenuOf(HWND owner) { return owner != nullptr ? ::GetSystemMenu(owner, FALSE) : nullptr; }

} // namespace

BOOL CMenu::AppendMenu(UINT flags, UINT id, const char* text) {
  HMENU menu = SystemMenuOf(m_owner);
  if (menu == nullptr) return FALSE;
  // A separator's "text" is no string: nothing to turn.
  if (text == nullptr || (flags & MF_SEPARATOR) != 0) return ::AppendMenuW(menu, flags, id, nullptr);
  return ::AppendMenuW(menu, flags, id, WideFromUtf8(text).c_str());
}

int CMenu::GetMenuItemCount() const {
  HMENU menu = SystemMenuOf(m_owner);
  return menu != nullptr ? ::GetMenuItemCount(menu) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
  HMENU menu = SystemMenuOf(m_owner);
  return menu != nullptr ? ::GetMenuItemID(menu, position) : static_cast<UINT>(-1);
}

int CMenu::GetMenuString(UINT position, std::string& text, UINT flags) const {
  text.clear();
  HMENU menu = SystemMenuOf(m_owner);
  if (menu == nullptr) return 0;
  const int length = ::GetMenuStringW(menu, position, nullptr, 0, flags);
  if (length <= 0) return 0;
  std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetMenuStringW(menu, position, wide.data(), length + 1, flags);
  wide.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  text = Utf8FromWide(wide);
  return static_cast<int>(text.size());
}

// --- CPaintDC -----------------------------------------------------------

CPaintDC::CPaintDC(CWnd* wnd)
    : m_hWndPainted(wnd != nullptr ? wnd->m_hWnd : nullptr), m_ps{},
      m_hDC(m_hWndPainted != nullptr ? BeginPaint(m_hWndPainted, &m_ps) : nullptr) {}

CPaintDC::~CPaintDC() {
  if (m_hWndPainted != nullptr) EndPaint(m_hWndPainted, &m_ps);
}

// --- Dialog data exchange ---------------------------------------------------

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd != nullptr) return;
  HWND hwnd = dx->m_pDlgWnd->GetDlgItem(id);
  if (hwnd == nullptr) {
    Report("DDX_Control for a missing control", static_cast<unsigned>(id));
    return;
  }
  brisko::afx::AttachControl(control, hwnd);
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  HWND hwnd = dx->m_pDlgWnd->GetDlgItem(id);
  if (hwnd == nullptr) {
    Report("DDX_Text for a missing control", static_cast<unsigned>(id));
    return;
  }
  if (dx->m_bSaveAndValidate)
    value = TextOfWindow(hwnd);
  else
    SetTextOfWindow(hwnd, value.c_str());
}
