//===- tests/afx/dialog_win32_test.cpp - The dialog layer on real Windows --===//
//
// A Windows program (run under Wine by run_on_display.sh) that shows the
// tests' dialog through CDialog::DoModal, from the resources compiled out
// of tests/afx/test_resources.cpp, and checks from inside the modal loop
// what the system made of it: the common controls the manifest asks for,
// the window's size against the template's in dialog units, the texts, the
// font of the template, the tab order and the focus, the system menu, the
// combo box wrapper, the message map, and the
// dialog keyboard: Escape ends the first run through OnCancel, Enter the
// second through OnOK with the edit box's text exchanged by DDX; both keys
// go in through SendInput as a keyboard would give them. The exit status
// is 0 when every check passed.
//
// The texts are the program's UTF-8 and go through the W functions: under
// the Japanese locale (ANSI code page 932) a Latin-1 title, Hangul and a
// character beyond the BMP, none of which code page 932 has, must reach
// the controls as the same UTF-16 (read back with the W functions) and come
// back to the program as the same UTF-8.
//
//===----------------------------------------------------------------------===//
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/afx/announcement_win32.h"
#include "tests/afx/test_resources.h"

#include <psapi.h> // after <windows.h>, which afxwin.h includes

namespace {

constexpr UINT kCheckMessage = WM_APP + 1;
constexpr UINT kMenuCommand = 0x20;
constexpr UINT_PTR kVisibleTimer = 1;
// Polls for the window to be shown, 20 ms apart: 10 s in all before giving up.
constexpr int kMaxPolls = 500;
// A key that should end the dialog and has not after this long never will:
// the dialog is ended with kStuck, so that the program reports and exits.
constexpr UINT_PTR kStuckTimer = 2;
constexpr UINT kStuckAfterMs = 30000;
constexpr INT_PTR kStuck = 99;

class Checks {
public:
  void Expect(bool passed, const std::string& what) {
    std::printf("%s %s\n", passed ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!passed) ++m_failures;
  }
  void ExpectText(const std::string& actual, const std::string& expected, const std::string& what) {
    Expect(actual == expected, what + " (" + Hex(actual) + (actual == expected ? "" : " != " + Hex(expected)) + ")");
  }
  // UTF-16 as the system holds it, shown as its code units.
  void ExpectWide(const std::wstring& actual, const std::wstring& expected, const std::string& what) {
    Expect(actual == expected, what + " (" + Units(actual) + (actual == expected ? "" : " != " + Units(expected)) + ")");
  }
  int Failures() const { return m_failures; }

private:
  static std::string Hex(const std::string& bytes) {
    std::string out;
    char buffer[4];
    for (const unsigned char byte : bytes) {
      std::snprintf(buffer, sizeof buffer, "%02X", byte);
      out += buffer;
    }
    return out.empty() ? "empty" : out;
  }
  static std::string Units(const std::wstring& text) {
    std::string out;
    char buffer[8];
    for (const wchar_t unit : text) {
      std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(unit));
      out += buffer;
    }
    return out.empty() ? "empty" : out;
  }
  int m_failures = 0;
};

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A control's text as the system holds it (GetWindowTextW).
std::wstring WideText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(window, text.data(), static_cast<int>(text.size())))));
  return text;
}

// A combo box's or list box's entry as the system holds it.
std::wstring EntryText(HWND control, UINT lengthMessage, UINT textMessage, int index) {
  const LRESULT length = SendMessageW(control, lengthMessage, static_cast<WPARAM>(index), 0);
  if (length < 0) return L"(no entry)";
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(control, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

std::string Utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// Texts that code page 932 holds, and texts it does not: the program's
// UTF-8 and the UTF-16 the controls must hold.
struct WideCase {
  const char8_t* utf8;
  const wchar_t* utf16;
};
constexpr WideCase kWideCases[] = {
    {u8"夏の記憶", L"\u590f\u306e\u8a18\u61b6"},
    {u8"Señor Año", L"Se\u00f1or A\u00f1o"},
    {u8"Sigrún", L"Sigr\u00fan"},
    {u8"한국어 𠮷野家", L"\ud55c\uad6d\uc5b4 \U00020BB7\u91ce\u5bb6"},
    {u8"Björk – ½ € ♪", L"Bj\u00f6rk \u2013 \u00bd \u20ac \u266a"},
};

class TestDialog : public CDialog {
public:
  enum class Ending { kEscape, kEnter };
  TestDialog(Checks& checks, Ending ending) : CDialog(kTestDialog), m_checks(checks), m_ending(ending) {}

  bool m_cancelled = false;
  bool m_okayed = false;
  bool m_otherClicked = false;
  bool m_checked = false;
  bool m_sysCommand = false;
  int m_paints = 0;
  std::string m_editText;

protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kCombo, m_combo);
    DDX_Control(dx, kLabel, m_label);
    DDX_Text(dx, kEdit, m_editText);
  }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetTimer(m_hWnd, kVisibleTimer, 20, nullptr);
    return TRUE;
  }

  void OnOK() override {
    m_okayed = true;
    CDialog::OnOK();
  }
  void OnCancel() override {
    m_cancelled = true;
    CDialog::OnCancel();
  }
  void OnOther() { m_otherClicked = true; }
  void OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == kMenuCommand)
      m_sysCommand = true;
    else
      CDialog::OnSysCommand(id, lParam);
  }
  // Counted, then painted by the dialog's own procedure, which validates
  // the window (else WM_PAINT would come again and again).
  void OnPaint() {
    ++m_paints;
    CDialog::OnPaint();
  }
  HCURSOR OnQueryDragIcon() { return static_cast<HCURSOR>(LoadIcon(kTestIcon)); }

  // DialogBox shows the window once the queue is first empty after
  // WM_INITDIALOG; the checks wait for that.
  LRESULT OnTimer(WPARAM id, LPARAM) {
    if (id == kStuckTimer) {
      KillTimer(m_hWnd, kStuckTimer);
      ::EndDialog(m_hWnd, kStuck);
      return 0;
    }
    if (!IsWindowVisible(m_hWnd) && ++m_polls < kMaxPolls) return 0;
    KillTimer(m_hWnd, kVisibleTimer);
    PostMessage(kCheckMessage);
    return 0;
  }

  LRESULT OnCheck(WPARAM, LPARAM) {
    m_checked = true;
    m_checks.Expect(IsWindowVisible(m_hWnd) != FALSE, "the dialog is shown");
    if (m_ending == Ending::kEscape)
      CheckLayoutAndTexts();
    else
      EndWithEnter();
    return 0;
  }

  DECLARE_MESSAGE_MAP()

private:
  void CheckLayoutAndTexts();
  void CheckWideTexts();
  void CheckDpiChange();
  void EndWithEnter();
  // The key as the keyboard gives it (SendInput): to the foreground
  // window's focused control, through DialogBox's loop and IsDialogMessage.
  void PressKey(WORD key) {
    m_checks.Expect(GetForegroundWindow() == m_hWnd, "the dialog is the foreground window");
    m_checks.Expect(::GetFocus() != nullptr && GetParent(::GetFocus()) != nullptr,
                    "a control has the focus before the key");
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = key;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    m_checks.Expect(SendInput(2, keys, sizeof(INPUT)) == 2, "SendInput took the key");
    SetTimer(m_hWnd, kStuckTimer, kStuckAfterMs, nullptr);
  }

  Checks& m_checks;
  Ending m_ending;
  int m_polls = 0;
  CComboBox m_combo;
  CStatic m_label;
};

BEGIN_MESSAGE_MAP(TestDialog, CDialog)
  ON_BN_CLICKED(kOtherButton, &TestDialog::OnOther)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_MESSAGE(WM_TIMER, &TestDialog::OnTimer)
  ON_MESSAGE(kCheckMessage, &TestDialog::OnCheck)
END_MESSAGE_MAP()

void TestDialog::CheckLayoutAndTexts() {
  Checks& c = m_checks;
  std::printf("ANSI code page %u\n", GetACP());

  // The manifest gave the program the common controls of version 6: the
  // comctl32 loaded is the side-by-side assembly's, version 6. (By the path:
  // Wine's copy of it answers DllGetVersion with 5.81.)
  std::string loaded;
  bool version6 = false;
  HMODULE modules[512];
  DWORD needed = 0;
  EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &needed);
  for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < std::size(modules); ++i) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(modules[i], path, MAX_PATH);
    std::string name = path;
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (name.size() < 12 || name.compare(name.size() - 12, 12, "comctl32.dll") != 0) continue;
    loaded += " " + name;
    version6 = version6 || name.find("microsoft.windows.common-controls_6595b64144ccf1df_6.") != std::string::npos;
  }
  c.Expect(version6, "comctl32 of the common controls 6 assembly is loaded (loaded:" + loaded + ")");

  // The manifest made the program per-monitor DPI aware from its start:
  // version 2 on Windows 10, where the awareness of that context is per
  // monitor as well; Wine reads dpiAwareness and knows no version 2. (The
  // dpiAware fallback alone would make it aware of the system DPI only.)
  // The functions are Windows 10's: looked up, not linked.
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  using GetContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
  using AwarenessOf = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
  const auto threadContext =
      reinterpret_cast<GetContext>(reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  const auto awarenessOf = reinterpret_cast<AwarenessOf>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  const int awareness = threadContext != nullptr && awarenessOf != nullptr ? awarenessOf(threadContext()) : -1;
  c.Expect(awareness == DPI_AWARENESS_PER_MONITOR_AWARE,
           "the thread's DPI awareness is per monitor (" + std::to_string(awareness) + ")");

  // The client area is the template's 140 x 96 dialog units in the
  // template font's base units; the frame is what the styles add to it.
  RECT units{0, 0, 140, 96};
  MapDialogRect(m_hWnd, &units);
  RECT client{};
  GetClientRect(&client);
  c.Expect(client.right == units.right && client.bottom == units.bottom,
           "client " + RectText(client) + " == template 140x96 DLU mapped " + RectText(units));
  RECT frame = client;
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)));
  RECT window{};
  GetWindowRect(m_hWnd, &window);
  c.Expect(window.right - window.left == frame.right - frame.left &&
               window.bottom - window.top == frame.bottom - frame.top,
           "window " + RectText(window) + " is the client framed: " + RectText(frame));
  // A control at its place: the edit box at 4,40 sized 128 x 50.
  RECT editUnits{4, 40, 4 + 128, 40 + 50};
  MapDialogRect(m_hWnd, &editUnits);
  RECT edit{};
  GetWindowRect(GetDlgItem(kEdit), &edit);
  MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&edit), 2);
  c.Expect(edit.left == editUnits.left && edit.top == editUnits.top && edit.right == editUnits.right &&
               edit.bottom == editUnits.bottom,
           "edit box " + RectText(edit) + " == " + RectText(editUnits));

  // The template's font record: 9 points at the screen's resolution.
  LOGFONTA font{};
  GetObjectA(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0)), sizeof font, &font);
  HDC screen = GetDC(nullptr);
  const int height = -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  c.Expect(font.lfHeight == height, "font height " + std::to_string(font.lfHeight) + " == " + std::to_string(height));
  c.ExpectText(font.lfFaceName, "MS UI Gothic", "font face");

  // The script runs the test under a Japanese locale, where the A functions
  // would lose the Latin-1 and Hangul texts below: the W ones must not.
  c.Expect(GetACP() == 932, "the ANSI code page is 932");
  c.Expect(IsWindowUnicode(m_hWnd) != FALSE, "the subclassed dialog is a Unicode window");
  // The template's texts: UTF-16 in the control, UTF-8 to the program.
  std::string caption;
  GetWindowText(caption);
  c.ExpectText(caption, Utf8(u8"テスト"), "caption as the program reads it");
  c.ExpectWide(WideText(m_hWnd), L"\u30c6\u30b9\u30c8", "caption as the system holds it");
  c.ExpectWide(WideText(GetDlgItem(kLabel)), L"\u30e9\u30d9\u30eb", "label");
  c.ExpectWide(WideText(GetDlgItem(IDCANCEL)), L"Cancel", "Cancel button");
  std::string text;
  c.Expect(LoadString(kTestString, text) != FALSE, "LoadString finds the string");
  c.ExpectText(text, Utf8(u8"文字列"), "LoadString text");
  c.Expect(LoadString(kWideString, text) != FALSE, "LoadString finds the string code page 932 lacks");
  c.ExpectText(text, Utf8(u8"Sigrún Señor 한국어 𠮷"), "LoadString text beyond code page 932");
  c.Expect(LoadString(999, text) == FALSE && text.empty(), "LoadString of a missing id");
  c.Expect(LoadIcon(kTestIcon) != nullptr, "LoadIcon finds the icon");
  c.Expect(LoadIcon(999) == nullptr, "LoadIcon of a missing id");

  // The tab order is the template order of the WS_TABSTOP controls.
  const int tabOrder[] = {IDCANCEL, kOtherButton, kCombo, kEdit, IDOK};
  c.Expect(::GetFocus() == GetDlgItem(IDOK), "the first tab stop has the focus");
  HWND item = GetDlgItem(IDOK);
  std::string order;
  bool inOrder = true;
  for (const int id : tabOrder) {
    item = GetNextDlgTabItem(m_hWnd, item, FALSE);
    order += std::to_string(GetDlgCtrlID(item)) + " ";
    inOrder = inOrder && GetDlgCtrlID(item) == id;
  }
  c.Expect(inOrder, "tab order after OK: " + order);

  // The system menu is the window's own, and takes the program's items.
  CMenu* menu = GetSystemMenu(FALSE);
  c.Expect(menu != nullptr, "system menu");
  if (menu != nullptr) {
    const int count = menu->GetMenuItemCount();
    const std::string itemText = Utf8(u8"再取得 Señor 한(&R)");
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, kMenuCommand, itemText);
    std::string got;
    menu->GetMenuString(static_cast<UINT>(count + 1), got, MF_BYPOSITION);
    c.Expect(menu->GetMenuItemCount() == count + 2 && menu->GetMenuItemID(count + 1) == kMenuCommand,
             "system menu items appended after the system's " + std::to_string(count));
    c.ExpectText(got, itemText, "system menu item text");
    wchar_t wide[64] = {};
    GetMenuStringW(::GetSystemMenu(m_hWnd, FALSE), static_cast<UINT>(count + 1), wide, 64, MF_BYPOSITION);
    c.ExpectWide(wide, L"\u518d\u53d6\u5f97 Se\u00f1or \ud55c(&R)", "system menu item as the system holds it");
  }

  // The combo box wrapper, attached by DDX_Control, sorts (CBS_SORT).
  c.Expect(m_combo.m_hWnd == GetDlgItem(kCombo), "DDX_Control attached the combo box");
  m_combo.AddString("b");
  m_combo.AddString("a");
  const int index = m_combo.AddString("c");
  c.Expect(index == 2 && m_combo.GetCurSel() == CB_ERR, "combo box: sorted insert, no selection");
  m_combo.SetCurSel(0);
  c.Expect(m_combo.GetCurSel() == 0, "combo box: selection");
  c.ExpectWide(EntryText(m_combo.m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, 0), L"a", "combo box: order");

  CheckWideTexts();

  // The program's system menu command and the drag icon reach their rows.
  SendMessage(WM_SYSCOMMAND, kMenuCommand, 0);
  c.Expect(m_sysCommand, "WM_SYSCOMMAND of the appended item reaches ON_WM_SYSCOMMAND");
  c.Expect(SendMessage(WM_QUERYDRAGICON, 0, 0) == reinterpret_cast<LRESULT>(LoadIcon(kTestIcon)),
           "WM_QUERYDRAGICON answered by ON_WM_QUERYDRAGICON");
  c.Expect(m_paints > 0, "the shown dialog was painted through ON_WM_PAINT (" + std::to_string(m_paints) + ")");

  // A click on a button reaches the map's ON_BN_CLICKED row.
  ::SendMessage(GetDlgItem(kOtherButton), BM_CLICK, 0, 0);
  c.Expect(m_otherClicked, "BM_CLICK on Other reaches ON_BN_CLICKED");

  CheckDpiChange();

  // Escape, as a key to the focused control: the dialog manager
  // (IsDialogMessage in DialogBox's loop) makes it IDCANCEL.
  ::SetFocus(GetDlgItem(IDOK));
  PressKey(VK_ESCAPE);
}

// Where the dialog and its controls are, and their fonts' heights.
struct Layout {
  RECT window{};
  RECT client{};
  std::vector<RECT> controls; // in the dialog's client area, in Z order
  std::vector<LONG> fontHeights;
  bool operator==(const Layout&) const = default;
};

std::string LayoutText(const Layout& layout) {
  std::string text = "window " + RectText(layout.window) + " client " + RectText(layout.client) + " controls";
  for (std::size_t i = 0; i < layout.controls.size(); ++i)
    text += " " + RectText(layout.controls[i]) + "/" + std::to_string(layout.fontHeights[i]);
  return text;
}

Layout LayoutOf(HWND dialog) {
  Layout layout;
  GetWindowRect(dialog, &layout.window);
  GetClientRect(dialog, &layout.client);
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    // The live region the announcements made is no control of the template.
    if (GetDlgCtrlID(child) == brisko::afx::kLiveRegionId) continue;
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    layout.controls.push_back(rect);
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), sizeof font, &font);
    layout.fontHeights.push_back(font.lfHeight);
  }
  return layout;
}

// A move to a screen of twice the density, as the system tells it
// (WM_DPICHANGED with the rectangle it suggests), and back. At twice the
// density every control's font is the template's 9 points there, the
// client area is the template's 140 x 96 dialog units in that font's base
// units, the edit box is where its units map, and the dialog's corner is
// the suggested one; back at the first density everything is where the
// dialog manager put it at the start, to the pixel.
void TestDialog::CheckDpiChange() {
  Checks& c = m_checks;
  HDC screen = GetDC(nullptr);
  const int first = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const int twice = 2 * first;
  const Layout before = LayoutOf(m_hWnd);
  RECT suggested = before.window;
  OffsetRect(&suggested, 10, 20);
  suggested.right += suggested.right - suggested.left;
  suggested.bottom += suggested.bottom - suggested.top;
  ::SendMessageW(m_hWnd, WM_DPICHANGED, MAKEWPARAM(twice, twice), reinterpret_cast<LPARAM>(&suggested));
  const Layout after = LayoutOf(m_hWnd);
  std::printf("at %d dpi: %s\nat %d dpi: %s\n", first, LayoutText(before).c_str(), twice, LayoutText(after).c_str());

  const LONG height = -MulDiv(9, twice, 72);
  c.Expect(std::all_of(after.fontHeights.begin(), after.fontHeights.end(), [&](LONG h) { return h == height; }),
           "at " + std::to_string(twice) + " dpi every control's font is " + std::to_string(height) + " px high");
  // The base units of the controls' font: the dialog manager's measure.
  HDC dc = GetDC(m_hWnd);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(GetDlgItem(kEdit), WM_GETFONT, 0, 0)));
  SIZE letters{};
  GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(m_hWnd, dc);
  const int unitX = (letters.cx / 26 + 1) / 2;
  const int unitY = metrics.tmHeight;
  const RECT client{0, 0, MulDiv(140, unitX, 4), MulDiv(96, unitY, 8)};
  c.Expect(after.client == client, "at twice the DPI the client " + RectText(after.client) +
                                       " == 140x96 DLU in base units " + std::to_string(unitX) + "," +
                                       std::to_string(unitY) + ": " + RectText(client));
  c.Expect(after.client.right > before.client.right * 3 / 2 && after.client.bottom > before.client.bottom * 3 / 2,
           "at twice the DPI the client grew from " + RectText(before.client));
  RECT edit{};
  GetWindowRect(GetDlgItem(kEdit), &edit);
  MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&edit), 2);
  // The dialog manager's way: the corner and the size each mapped.
  const int editLeft = MulDiv(4, unitX, 4);
  const int editTop = MulDiv(40, unitY, 8);
  const RECT editUnits{editLeft, editTop, editLeft + MulDiv(128, unitX, 4), editTop + MulDiv(50, unitY, 8)};
  c.Expect(edit == editUnits, "at twice the DPI the edit box " + RectText(edit) + " == " + RectText(editUnits));
  c.Expect(after.window.left == suggested.left && after.window.top == suggested.top,
           "at twice the DPI the dialog at the suggested corner: " + RectText(after.window) + " against " +
               RectText(suggested));

  ::SendMessageW(m_hWnd, WM_DPICHANGED, MAKEWPARAM(first, first), reinterpret_cast<LPARAM>(&before.window));
  const Layout back = LayoutOf(m_hWnd);
  c.Expect(back == before, "back at " + std::to_string(first) + " dpi the layout is the dialog manager's: " +
                               LayoutText(back));
}

// Each text through every way in and out of the layer: the window's and a
// control's title (SetWindowText / GetWindowText), SetDlgItemText, DDX_Text
// both ways, and a combo box entry. The system must hold the UTF-16, and
// the program get its UTF-8 back, byte for byte.
void TestDialog::CheckWideTexts() {
  Checks& c = m_checks;
  c.Expect(m_label.m_hWnd == GetDlgItem(kLabel), "DDX_Control attached the label");
  for (const WideCase& text : kWideCases) {
    const std::string utf8 = Utf8(text.utf8);
    const std::string name = "\"" + utf8 + "\": ";
    std::string back;
    SetWindowText(utf8);
    c.ExpectWide(WideText(m_hWnd), text.utf16, name + "caption held");
    GetWindowText(back);
    c.ExpectText(back, utf8, name + "caption read back");
    m_label.SetWindowText(utf8);
    c.ExpectWide(WideText(m_label.m_hWnd), text.utf16, name + "label held");
    m_label.GetWindowText(back);
    c.ExpectText(back, utf8, name + "label read back");
    SetDlgItemText(kLabel, "");
    SetDlgItemText(kLabel, utf8);
    c.ExpectWide(WideText(m_label.m_hWnd), text.utf16, name + "SetDlgItemText");
    m_editText = utf8;
    UpdateData(FALSE);
    c.ExpectWide(WideText(GetDlgItem(kEdit)), text.utf16, name + "DDX_Text into the edit box");
    m_editText.clear();
    UpdateData(TRUE);
    c.ExpectText(m_editText, utf8, name + "DDX_Text out of the edit box");
    const int index = m_combo.AddString(utf8);
    c.ExpectWide(EntryText(m_combo.m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, index), text.utf16,
                 name + "combo box entry " + std::to_string(index));
  }
  m_editText.clear();
  UpdateData(FALSE);
  SetWindowText(Utf8(u8"テスト"));
}

void TestDialog::EndWithEnter() {
  // Enter in the combo box's field presses the default button (IDOK); OnOK
  // takes the edit box's text through DDX.
  SetDlgItemText(kEdit, Utf8(u8"日本語 Señor Año 𠮷"));
  ::SetFocus(GetDlgItem(kCombo));
  PressKey(VK_RETURN);
}

// The list dialog: the CListBox wrapper, then a key and a double click by
// SendInput on the notifying list, whose notifications reach ON_LBN_SELCHANGE
// and ON_LBN_DBLCLK. The double click ends the dialog.
class ListDialog : public CDialog {
public:
  explicit ListDialog(Checks& checks) : CDialog(kListDialog), m_checks(checks) {}

  std::vector<int> m_selChanges; // the selection at each LBN_SELCHANGE
  int m_doubleClicked = -1;       // the selection at LBN_DBLCLK

protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kList, m_list); }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetTimer(m_hWnd, kVisibleTimer, 20, nullptr);
    return TRUE;
  }

  LRESULT OnTimer(WPARAM id, LPARAM) {
    if (id == kStuckTimer) {
      KillTimer(m_hWnd, kStuckTimer);
      ::EndDialog(m_hWnd, kStuck);
      return 0;
    }
    if (!IsWindowVisible(m_hWnd) && ++m_polls < kMaxPolls) return 0;
    KillTimer(m_hWnd, kVisibleTimer);
    PostMessage(kCheckMessage);
    return 0;
  }

  LRESULT OnCheck(WPARAM, LPARAM) {
    Checks& c = m_checks;
    c.Expect(m_list.m_hWnd == GetDlgItem(kList), "DDX_Control attached the list box");
    const char8_t* entries[] = {u8"一", u8"Sigrún", u8"Señor Año 한국어 𠮷"};
    for (const char8_t* entry : entries) m_list.AddString(Utf8(entry));
    c.Expect(m_list.GetCount() == 3 && m_list.GetCurSel() == LB_ERR, "list box: three entries, no selection");
    c.Expect(m_list.SetCurSel(5) == LB_ERR && m_list.SetCurSel(0) == 0 && m_list.GetCurSel() == 0,
             "list box: SetCurSel out of range fails, in range selects");
    c.ExpectWide(EntryText(m_list.m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, 1), L"Sigr\u00fan", "list box entry 1");
    c.ExpectWide(EntryText(m_list.m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, 2),
                 L"Se\u00f1or A\u00f1o \ud55c\uad6d\uc5b4 \U00020BB7", "list box entry 2");
    c.Expect(m_selChanges.empty(), "SetCurSel sends no LBN_SELCHANGE");
    c.Expect(::GetFocus() == m_list.m_hWnd, "the list, first tab stop, has the focus");
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_DOWN;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    c.Expect(SendInput(2, keys, sizeof(INPUT)) == 2, "SendInput took Down");
    SetTimer(m_hWnd, kStuckTimer, kStuckAfterMs, nullptr);
    return 0;
  }

  void OnSelChange() {
    m_selChanges.push_back(m_list.GetCurSel());
    if (m_selChanges.size() != 1) return;
    // A double click on the third entry.
    RECT item{};
    m_list.SendMessage(LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    POINT point{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(m_list.m_hWnd, &point);
    SetCursorPos(point.x, point.y);
    INPUT clicks[4] = {};
    for (int i = 0; i < 4; ++i) {
      clicks[i].type = INPUT_MOUSE;
      clicks[i].mi.dwFlags = i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    }
    m_checks.Expect(SendInput(4, clicks, sizeof(INPUT)) == 4, "SendInput took the double click");
  }

  void OnDoubleClick() {
    m_doubleClicked = m_list.GetCurSel();
    EndDialog(IDOK);
  }

  DECLARE_MESSAGE_MAP()

private:
  Checks& m_checks;
  int m_polls = 0;
  CListBox m_list;
};

BEGIN_MESSAGE_MAP(ListDialog, CDialog)
  ON_LBN_SELCHANGE(kList, &ListDialog::OnSelChange)
  ON_LBN_DBLCLK(kList, &ListDialog::OnDoubleClick)
  ON_MESSAGE(WM_TIMER, &ListDialog::OnTimer)
  ON_MESSAGE(kCheckMessage, &ListDialog::OnCheck)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
  BOOL InitInstance() override {
    {
      TestDialog dialog(m_checks, TestDialog::Ending::kEscape);
      const INT_PTR result = dialog.DoModal();
      m_checks.Expect(dialog.m_checked, "the checks ran inside the modal loop");
      m_checks.Expect(result == IDCANCEL && dialog.m_cancelled && !dialog.m_okayed,
                      "Escape ended the dialog through OnCancel (DoModal " + std::to_string(result) + ")");
      m_checks.Expect(dialog.m_hWnd == nullptr, "the CDialog forgot its window");
      // A CWnd without a window posts nothing, to the thread neither.
      MSG message{};
      m_checks.Expect(dialog.PostMessage(WM_APP + 7) == FALSE &&
                          PeekMessageW(&message, nullptr, WM_APP + 7, WM_APP + 7, PM_REMOVE) == FALSE,
                      "PostMessage of a CWnd without a window posts nothing");
    }
    {
      TestDialog dialog(m_checks, TestDialog::Ending::kEnter);
      const INT_PTR result = dialog.DoModal();
      m_checks.Expect(result == IDOK && dialog.m_okayed && !dialog.m_cancelled,
                      "Enter ended the dialog through OnOK (DoModal " + std::to_string(result) + ")");
      m_checks.ExpectText(dialog.m_editText, Utf8(u8"日本語 Señor Año 𠮷"), "DDX_Text took the edit box's text");
    }
    {
      ListDialog dialog(m_checks);
      const INT_PTR result = dialog.DoModal();
      std::string changes;
      for (const int selection : dialog.m_selChanges) changes += " " + std::to_string(selection);
      m_checks.Expect(!dialog.m_selChanges.empty() && dialog.m_selChanges.front() == 1,
                      "Down in the list: LBN_SELCHANGE with entry 1 selected (selections:" + changes + ")");
      m_checks.Expect(result == IDOK && dialog.m_doubleClicked == 2,
                      "double click on entry 2: LBN_DBLCLK (DoModal " + std::to_string(result) + ", selection " +
                          std::to_string(dialog.m_doubleClicked) + ")");
    }
    CDialog missing(4242);
    m_checks.Expect(missing.DoModal() == -1, "DoModal of a missing template gives -1");
    return FALSE;
  }
  int ExitInstance() override {
    std::printf("%d failed\n", m_checks.Failures());
    return m_checks.Failures() == 0 ? 0 : 1;
  }

private:
  Checks m_checks;
};

} // namespace

int main(int argc, char* argv[]) {
  TestApp app;
  return AfxWinMain(app, argc, argv);
}
