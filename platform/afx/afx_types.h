//===- platform/afx/afx_types.h - Window handles, messages, styles -*- C++ -*-===//
//
// Stand-in for the part of the Windows user-interface headers that Brisko's
// dialogs are written in: handle types, the messages the program sends or
// handles, the window, dialog and control styles its templates use, and the
// command ids it names. Only those names are here, with the values they have
// on the original platform, so that a resource script's numbers mean the same.
// Handles are opaque pointers to the stand-in's own objects (Qt behind them).
//
// On Windows all of these are the system's own (<windows.h>, <commctrl.h>);
// only what the system headers lack is defined here.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "platform/system/windows_types.h"

#ifdef _WIN32

#include <commctrl.h>

// Resource tables name the item classes as narrow strings whatever the
// program's character set, as a resource script names them.
#undef WC_BUTTON
#undef WC_EDIT
#undef WC_STATIC
#undef WC_COMBOBOX
#undef WC_LISTBOX
#define WC_BUTTON WC_BUTTONA
#define WC_EDIT WC_EDITA
#define WC_STATIC WC_STATICA
#define WC_COMBOBOX WC_COMBOBOXA
#define WC_LISTBOX WC_LISTBOXA

// The framework's ids (afxres.h), which <windows.h> does not have.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#ifndef ID_HELP
#define ID_HELP 0xE146 // 57670, the framework's standard help command
#endif

// Rectangles compare by value (EqualRect), as the stand-in's RECT does.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

#else // !_WIN32

#include <cstdint>

namespace brisko::afx {
class Window;
class Icon;
struct DeviceContext;
} // namespace brisko::afx

using HWND = brisko::afx::Window*;
using HICON = const brisko::afx::Icon*;
using HCURSOR = HICON; // A drag icon is returned as a cursor; both are icons here.
using HDC = brisko::afx::DeviceContext*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;

inline constexpr WORD LOWORD(WPARAM value) { return static_cast<WORD>(value & 0xFFFF); }
inline constexpr WORD HIWORD(WPARAM value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
inline constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  friend bool operator==(const RECT&, const RECT&) = default;
};

// --- Messages ---------------------------------------------------------------
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
// Sent by Windows only (a disc put in or taken out); named so that a message map can list it.
inline constexpr UINT WM_DEVICECHANGE = 0x0219;
// The first message number free for a program's own messages.
inline constexpr UINT WM_APP = 0x8000;

inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr LRESULT CB_ERR = -1;

inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr LRESULT LB_ERR = -1;

// Notification codes carried in the high word of WM_COMMAND's wParam.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;

// WM_SETICON's wParam.
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;

// System commands (WM_SYSCOMMAND's wParam; the low four bits are the system's own).
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_CLOSE = 0xF060;

// --- Command ids -----------------------------------------------------------
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDC_STATIC = -1;
inline constexpr UINT ID_HELP = 0xE146; // 57670, the framework's standard help command

// --- Styles ----------------------------------------------------------------
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;

inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;

inline constexpr DWORD CBS_DROPDOWN = 0x2;
inline constexpr DWORD CBS_SORT = 0x100;

inline constexpr DWORD LBS_NOTIFY = 0x1;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x100;

inline constexpr DWORD ES_MULTILINE = 0x4;
inline constexpr DWORD ES_AUTOVSCROLL = 0x40;
inline constexpr DWORD ES_AUTOHSCROLL = 0x80;
inline constexpr DWORD ES_WANTRETURN = 0x1000;

inline constexpr DWORD SS_LEFT = 0x0;
inline constexpr DWORD SS_ICON = 0x3;

// --- Menus and metrics -------------------------------------------------------
inline constexpr UINT MF_STRING = 0x0;
inline constexpr UINT MF_SEPARATOR = 0x800;
inline constexpr UINT MF_BYPOSITION = 0x400;

// Virtual keys GetKeyState knows.
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;

inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;

// Window class names of dialog template items.
inline constexpr const char* WC_BUTTON = "Button";
inline constexpr const char* WC_EDIT = "Edit";
inline constexpr const char* WC_STATIC = "Static";
inline constexpr const char* WC_COMBOBOX = "ComboBox";
inline constexpr const char* WC_LISTBOX = "ListBox";

#endif // _WIN32

// CRect: a RECT with its width and height.
class CRect : public RECT {
public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};
