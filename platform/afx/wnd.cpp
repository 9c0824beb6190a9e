//===- platform/afx/wnd.cpp - Windows, menus and data exchange, written once ===//
//
// CWnd, the system menu's CMenu and DDX_* over the few calls each backend
// gives (window_backend_p.h): what differs between Qt's widgets and the
// system's windows stays in wnd_qt.cpp and wnd_win32.cpp.
//
//===----------------------------------------------------------------------===//
#include "platform/afx/window_backend_p.h"

using brisko::afx::Report;

// --- CWnd ---------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd() { Detach(); }

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd != nullptr) brisko::afx::UnlinkWnd(hwnd, *this);
  m_hWnd = nullptr;
  m_systemMenu.reset();
  return hwnd;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnWndMsg(message, wParam, lParam, &result)) return result;
  // Commands that the window does not handle go on to the application
  // object, where the standard help command has its handler.
  if (message == WM_COMMAND) {
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->OnWndMsg(message, wParam, lParam, &result))
      return result;
  }
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd != nullptr ? brisko::afx::DefaultProcedure(m_hWnd, message, wParam, lParam) : 0;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Without a window nothing is posted: Windows would post the message to
  // the thread instead, where no message map sees it.
  return m_hWnd != nullptr ? ::PostMessage(m_hWnd, message, wParam, lParam) : FALSE;
}

HWND CWnd::GetDlgItem(int id) const { return brisko::afx::DialogItem(m_hWnd, id); }

void CWnd::SetWindowText(const char* text) { brisko::afx::SetTextOfWindow(m_hWnd, text != nullptr ? text : ""); }

void CWnd::GetWindowText(std::string& text) const { text = brisko::afx::TextOfWindow(m_hWnd); }

void CWnd::SetDlgItemText(int id, const char* text) {
  brisko::afx::SetTextOfWindow(GetDlgItem(id), text != nullptr ? text : "");
}

BOOL CWnd::EnableWindow(BOOL enable) { return m_hWnd != nullptr ? ::EnableWindow(m_hWnd, enable) : FALSE; }

BOOL CWnd::IsWindowEnabled() const { return m_hWnd != nullptr ? ::IsWindowEnabled(m_hWnd) : FALSE; }

CMenu* CWnd::GetSystemMenu(BOOL revert) {
  if (!brisko::afx::HasSystemMenu(m_hWnd, revert)) return nullptr;
  if (!m_systemMenu) m_systemMenu = std::make_unique<CMenu>(m_hWnd);
  return m_systemMenu.get();
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

BOOL CWnd::IsIconic() const { return brisko::afx::IsMinimized(m_hWnd) ? TRUE : FALSE; }

void CWnd::GetClientRect(RECT* rect) const {
  if (rect != nullptr) *rect = brisko::afx::ClientRectOf(m_hWnd);
}

void CWnd::OnSysCommand(UINT id, LPARAM lParam) { DefWindowProc(WM_SYSCOMMAND, id, lParam); }

void CWnd::OnPaint() { DefWindowProc(WM_PAINT, 0, 0); }

// --- CMenu: the owner's system menu ---------------------------------------

BOOL CMenu::AppendMenu(UINT flags, UINT id, const char* text) {
  return brisko::afx::AppendSystemMenuItem(m_owner, flags, id, text);
}

int CMenu::GetMenuItemCount() const { return brisko::afx::SystemMenuItemCount(m_owner); }

UINT CMenu::GetMenuItemID(int position) const { return brisko::afx::SystemMenuItemId(m_owner, position); }

int CMenu::GetMenuString(UINT position, std::string& text, UINT flags) const {
  text = brisko::afx::SystemMenuItemText(m_owner, position, flags);
  return static_cast<int>(text.size());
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
    value = brisko::afx::TextOfWindow(hwnd);
  else
    brisko::afx::SetTextOfWindow(hwnd, value);
}
