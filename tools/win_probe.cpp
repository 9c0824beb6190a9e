// win_probe.exe - looks at Brisko's main dialog from another process, as a
// person in front of it would, for the end-to-end tests under Wine.
//
//   win_probe.exe [--caption TEXT | --caption-hex HEX] [--units WxH]
//                 [--ceiling SECONDS] [--names] [--announcements] [--about]
//                 [--fetch [--from-drives | --focus-on ID] --expect-hex HEX]
//                 [--refresh-until-hex HEX] [--expect-region-hex HEX]
//                 [--choose] [--escape]
//                 [--layout ID [--dpi-change DPI]] [--about-layout ID] [--pause-file PATH]
//
// Waits for the visible dialog (class "#32770") with the caption (default
// "Brisko") and prints what it finds, one "name=value" line each, every text
// read with the W functions (UTF-16, whatever the ANSI code page) and printed
// as the hexadecimal of its UTF-8 bytes, so that the caller decodes them
// itself:
//   pid=N                     the process that owns the dialog
//   rect=L,T,R,B              the dialog's window rectangle on the screen
//   owner=L,T,R,B             its owner's, when it has one (the chooser's is
//                             the main dialog)
//   client=W,H                the dialog's client size in pixels
//   mapped=W,H                the template's size (--units) in pixels: MapDialogRect
//                             on a dialog of the probe's own with the main
//                             dialog's font (MapDialogRect reads the font of a
//                             dialog of the calling process only)
//   control=ID CLASS HEX      each control (child window) with its text, in Z order
//   item=HEX                  each entry of the drive list (control 1000)
//   entry=HEX                 each entry of every list box (the chooser's)
//   focus=ID                  the control holding the keyboard focus (the
//                             dialog's own child: the drive list for its
//                             edit field)
// --layout ID measures the dialog against its template, resource ID of the
// program's executable (read from the file the dialog's process runs), at
// the DPI of the dialog's window, in the template's font made at that DPI
// by the probe itself (as the dialog manager makes it):
//   dpi=N                     the window's DPI
//   font=LF,TM                the font's height asked (LOGFONT) and got
//                             (TEXTMETRIC), in pixels
//   base=X,Y                  its dialog base units
//   template=W,H              the template's size mapped with them
//   size=W,H                  the dialog's client size
//   window=L,T,R,B            and its window rectangle on the screen
//   box=ID CLASS L,T,R,B L,T,R,B TEXT
//                             each control in Z order (the template's):
//                             where it is in the client area, where the
//                             template maps it, and the width of its text
//                             in the font (0 for none)
//   combo=ID ITEM             a combo box's list item height: the height
//                             of the font the program gave it
//   layout=ID                 the end of the measures
// --dpi-change DPI first tells the dialog that it is now on a screen of DPI
// (WM_DPICHANGED, as the system sends it on a move to another monitor, the
// suggested rectangle its present one scaled, in memory of the dialog's
// process), and measures it at that DPI:
//   dpi-change=DPI L,T,R,B    the DPI and the rectangle suggested
// --about-layout ID measures the About box the same way once it shows, and
// --pause-file PATH then waits for PATH to be made (a screenshot taken)
// before closing it:
//   paused=about
// --about opens the About box from the window menu (WM_SYSCOMMAND), prints
// its rectangle and closes it (its OK button):
//   about=L,T,R,B
// --fetch presses the default button "取得" as a person does: the dialog is
// brought to the front and gets Enter from the keyboard (SendInput), which
// its default button takes; if it cannot be brought to the front, the
// button is clicked by message (BM_CLICK) instead:
//   press=enter | press=click
// and the result box (control 1002) is read until it holds the --expect-hex
// text (UTF-8, which --fetch requires), compared in UTF-16, character for
// character:
//   result=HEX
//   focus-after=ID            the focus once the answer showed
// --from-drives first puts the focus in the drive list (WM_NEXTDLGCTL), as
// a person who chose a drive and pressed Enter there:
//   from=drives
// (A reader in another process can meet the box's text half set: under
// Wine's Shift_JIS locale it has read the first characters of an answer
// that showed whole a moment later.)
// --choose brings the dialog to the front, presses Enter (the list box's
// selection, by the default button) and waits for the dialog to go:
//   chose=enter
// --escape then presses Escape the same way and waits for the program to end:
//   exit=N
// --names reads what a screen reader is told of each window through MSAA
// (AccessibleObjectFromWindow, OBJID_CLIENT, for the dialog, id 0, and for
// each control), and through UI Automation where the
// system's uiautomationcore.dll can (UiaNodeFromHandle), for the dialog
// and, with --about, --choose, for the About box and the chooser as well:
//   accname=ID ROLE HEX       the MSAA name and role (a number: ROLE_SYSTEM_*)
//   labelled=ID HEX           for a control that is neither caption nor
//                             button: the static just before it in Z order,
//                             which Windows' MSAA takes as the name of a
//                             control without a text of its own
//   uianame=ID HEX            the UI Automation name
//   uia=unsupported           when the system's UI Automation cannot say
// (the About box's lines begin with "about-").
// --announcements watches, from before anything is pressed, for what the
// program has the screen readers speak through MSAA (an out-of-context
// WinEvent hook on EVENT_OBJECT_LIVEREGIONCHANGED and EVENT_SYSTEM_ALERT in
// the program's process), each read as a screen reader does
// (AccessibleObjectFromEvent, get_accName), with the control that held
// the focus then, numbered from 0 in the order the events came:
//   announced=N FOCUS HEX
// and --fetch waits, after the answer, for its announcement too:
//   announced-answer=yes
// (The UI Automation notification, which the program raises first where
// the system has it, is not watched: Wine's UI Automation has no such event.)
// --focus-on ID first puts the focus on control ID, and 取得's command then
// goes to the dialog (WM_COMMAND), which leaves the focus where it is
// (Enter would press the focused button, a click move the focus):
//   from=ID
// The program's live region (control 0xFFFE, the static its announcements
// go through where the system has no UI Automation notification) holds
// the last text announced: --fetch reads it after the answer, and
// --expect-region-hex HEX waits until it holds the text HEX (UTF-8):
//   region=HEX
// --refresh-until-hex HEX clicks 更新 (BM_CLICK) at every poll, once the
// line "watching=yes" is out (the caller changes the disc after it), until
// the disc ID shows the text HEX (UTF-8) and, with --announcements, until
// it was announced:
//   discid=HEX
// Every wait polls and ends when what it waits for happens; the ceiling
// (default 120 s) bounds each. A wait in vain prints "error=WHAT" and the
// probe ends with status 1; wrong arguments end it with status 2. The
// arguments are read as the system has them (GetCommandLineW), so that a
// caption is whole whatever the ANSI code page; --caption-hex gives it as
// the hexadecimal of its UTF-8, for a caller whose command line reaches
// Wine in another character set than the locale's.

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/afx/com_scope_win32.h"
#include "platform/afx/dialog_template_win32.h"

namespace {

constexpr int kFetchButton = IDOK;
constexpr int kDriveList = 1000;
constexpr int kResultBox = 1002;
constexpr int kDiscIdLabel = 1001;
constexpr int kRefreshButton = 1003;
constexpr int kLiveRegion = 0xFFFE;
constexpr WPARAM kAboutCommand = 0x0010;
constexpr DWORD kPollMs = 100;
// A control that does not answer a message within this time is busy: it is
// asked again at the next poll.
constexpr UINT kMessageMs = 2000;

struct Options {
  std::wstring caption = L"Brisko";
  int unitsWide = 231;
  int unitsHigh = 233;
  DWORD ceilingMs = 120000;
  bool hasExpected = false;
  std::wstring expected;
  bool fetch = false;
  bool fromDrives = false;
  bool about = false;
  bool choose = false;
  bool escape = false;
  UINT layout = 0;
  UINT aboutLayout = 0;
  UINT dpiChange = 0;
  std::wstring pauseFile;
  bool names = false;
  bool announcements = false;
  int focusOn = 0;
  bool refresh = false;
  std::wstring discId;
  bool region = false;
  std::wstring regionText;
};

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

bool FromHex(const char* text, std::string& bytes) {
  const size_t length = std::strlen(text);
  if (length % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < length; i += 2) {
    char pair[3] = {text[i], text[i + 1], 0};
    char* end = nullptr;
    const long value = std::strtol(pair, &end, 16);
    if (*end != 0) return false;
    bytes += static_cast<char>(value);
  }
  return true;
}

void Line(const char* name, const std::string& value) {
  std::printf("%s=%s\n", name, value.c_str());
  std::fflush(stdout);
}

// Handles the thread's messages for `ms`: the WinEvent hook's calls come
// as messages to this thread.
void PumpFor(DWORD ms) {
  const ULONGLONG until = GetTickCount64() + ms;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= until) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
  }
}

// Calls `done` every kPollMs until it returns true or the ceiling passes.
template <typename Check>
bool WaitFor(DWORD ceilingMs, Check done) {
  const ULONGLONG deadline = GetTickCount64() + ceilingMs;
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() > deadline) return false;
    PumpFor(kPollMs);
  }
}

// UTF-8 of UTF-16 text, for printing; a lone surrogate shows as U+FFFD.
std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string out(bytes > 0 ? bytes : 0, '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
  return out;
}

// UTF-16 of UTF-8 text; false when it is not UTF-8.
bool Wide(const std::string& text, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return true;
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (size <= 0) return false;
  wide.resize(static_cast<std::size_t>(size));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), size);
  return true;
}

// The text of a window of another process: WM_GETTEXT, which the system
// carries across processes (GetWindowText would give only a caption), in
// Unicode, as the program set it. False while the window's thread does not
// answer.
bool ReadText(HWND window, std::wstring& text) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageMs, &length)) {
    return false;
  }
  // The text may grow between the two messages (the program sets the answer
  // in its place): a buffer the copy fills to the brim may hold only the
  // start of the new text, so it is read again into a bigger one.
  for (std::size_t size = length + 2;; size *= 2) {
    std::vector<wchar_t> buffer(size);
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, kMessageMs, &copied)) {
      return false;
    }
    if (copied + 1 < buffer.size()) {
      text.assign(buffer.data(), copied);
      return true;
    }
  }
}

std::wstring TextOf(HWND window) {
  std::wstring text;
  ReadText(window, text);
  return text;
}

// The dialog's own controls, not their children (a combo box's edit field).
void ListControls(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char className[64] = "";
    GetClassNameA(child, className, sizeof className);
    std::printf("control=%d %s %s\n", GetDlgCtrlID(child), className, Hex(Utf8(TextOf(child))).c_str());
  }
  std::fflush(stdout);
}

INT_PTR CALLBACK IgnoreMessages(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The pixels of `wide` x `high` dialog units in a dialog with the main
// dialog's font: "ＭＳ Ｐゴシック", 9 points, weight 400, Shift-JIS, made
// hidden from a template in memory (DLGTEMPLATEEX without controls).
bool MapUnits(int wide, int high, RECT& rect) {
  std::vector<WORD> words;
  auto add = [&](WORD w) { words.push_back(w); };
  auto addLong = [&](DWORD d) {
    add(LOWORD(d));
    add(HIWORD(d));
  };
  add(1);       // dlgVer
  add(0xFFFF);  // signature: DLGTEMPLATEEX
  addLong(0);   // helpID
  addLong(0);   // exStyle
  addLong(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  add(0);  // no controls
  add(0);  // x
  add(0);  // y
  add(static_cast<WORD>(wide));
  add(static_cast<WORD>(high));
  add(0);         // no menu
  add(0);         // the dialog class
  add(0);         // no title
  add(9);         // point size
  add(400);       // weight
  add(128 << 8);  // italic 0, charset SHIFTJIS_CHARSET
  for (const wchar_t* c = L"ＭＳ Ｐゴシック"; *c != 0; ++c) add(static_cast<WORD>(*c));
  add(0);
  HWND probe = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                          reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), nullptr,
                                          IgnoreMessages, 0);
  if (probe == nullptr) return false;
  rect = RECT{0, 0, wide, high};
  const bool mapped = MapDialogRect(probe, &rect);
  DestroyWindow(probe);
  return mapped;
}

void ListDrives(HWND dialog) {
  HWND list = GetDlgItem(dialog, kDriveList);
  if (list == nullptr) return;
  DWORD_PTR count = 0;
  SendMessageTimeoutW(list, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, kMessageMs, &count);
  for (DWORD_PTR i = 0; i < count && i < 26; ++i) {
    wchar_t entry[256] = L"";
    DWORD_PTR length = 0;
    if (SendMessageTimeoutW(list, CB_GETLBTEXTLEN, i, 0, SMTO_ABORTIFHUNG, kMessageMs, &length) &&
        length < 256 &&
        SendMessageTimeoutW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry), SMTO_ABORTIFHUNG,
                            kMessageMs, &length)) {
      Line("item", Hex(Utf8(std::wstring(entry, length))));
    }
  }
}

// The entries of the dialog's list boxes, as the system holds them.
void ListEntries(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[64] = L"";
    GetClassNameW(child, className, 64);
    if (lstrcmpiW(className, L"ListBox") != 0) continue;
    DWORD_PTR count = 0;
    SendMessageTimeoutW(child, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, kMessageMs, &count);
    for (DWORD_PTR i = 0; i < count && i < 100; ++i) {
      DWORD_PTR length = 0;
      if (!SendMessageTimeoutW(child, LB_GETTEXTLEN, i, 0, SMTO_ABORTIFHUNG, kMessageMs, &length) ||
          length > 4096)
        continue;
      std::wstring entry(length + 1, L'\0');
      DWORD_PTR copied = 0;
      if (SendMessageTimeoutW(child, LB_GETTEXT, i, reinterpret_cast<LPARAM>(entry.data()), SMTO_ABORTIFHUNG,
                              kMessageMs, &copied) &&
          copied <= length) {
        entry.resize(copied);
        Line("entry", Hex(Utf8(entry)));
      }
    }
  }
}

int FocusedControl(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) || info.hwndFocus == nullptr) {
    return 0;
  }
  // A part of a control (a combo box's edit field) stands for the control.
  HWND focus = info.hwndFocus;
  while (focus != nullptr && GetParent(focus) != dialog && GetParent(focus) != nullptr) focus = GetParent(focus);
  return GetDlgCtrlID(focus);
}

std::string RectText(const RECT& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
         std::to_string(rect.bottom);
}

// The visible dialog that `owner` owns, if one shows.
HWND OwnedDialog(HWND owner) {
  struct Search {
    HWND owner;
    HWND found;
  } search{owner, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (GetWindow(window, GW_OWNER) != s->owner || !IsWindowVisible(window) || std::wcscmp(name, L"#32770") != 0)
          return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool BringToFront(HWND dialog, DWORD ceilingMs) {
  return WaitFor(ceilingMs, [&] {
    if (GetForegroundWindow() == dialog) return true;
    SetForegroundWindow(dialog);
    return false;
  });
}

void PressKey(WORD key) {
  INPUT input[2]{};
  input[0].type = INPUT_KEYBOARD;
  input[0].ki.wVk = key;
  input[1] = input[0];
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
}

// The DPI of `window`: GetDpiForWindow (Windows 10's, looked up), or the
// system's.
UINT DpiOf(HWND window) {
  using ForWindow = UINT(WINAPI*)(HWND);
  const auto forWindow = reinterpret_cast<ForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (forWindow != nullptr) return forWindow(window);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi);
}

struct ModuleFreer {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};

// The executable of the process that owns `window`, loaded as data.
std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer> ProgramOf(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  wchar_t path[MAX_PATH * 2] = L"";
  DWORD length = MAX_PATH * 2;
  if (!process || !QueryFullProcessImageNameW(process.get(), 0, path, &length)) return nullptr;
  return std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>(
      LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

int TextWidth(HFONT font, const std::wstring& text) {
  if (text.empty()) return 0;
  HDC dc = GetDC(nullptr);
  const HGDIOBJ before = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, before);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// The --layout lines for `dialog` against template `id`; false when the
// template cannot be read.
bool PrintLayout(HWND dialog, UINT id, UINT dpi) {
  const auto program = ProgramOf(dialog);
  brisko::afx::DialogTemplate layout;
  if (!program || !brisko::afx::ReadDialogTemplate(program.get(), id, layout)) return false;
  const brisko::afx::UniqueFont font = brisko::afx::CreateDialogFont(layout, dpi);
  if (!font) return false;
  LOGFONTW asked{};
  GetObjectW(font.get(), sizeof asked, &asked);
  TEXTMETRICW metrics{};
  HDC dc = GetDC(nullptr);
  const HGDIOBJ before = SelectObject(dc, font.get());
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, before);
  ReleaseDC(nullptr, dc);
  const AfxBaseUnits units = brisko::afx::BaseUnitsOfFont(font.get());
  const RECT size = MapDialogRect(layout.units, units);
  Line("dpi", std::to_string(dpi));
  Line("font", std::to_string(asked.lfHeight) + "," + std::to_string(metrics.tmHeight));
  Line("base", std::to_string(units.x) + "," + std::to_string(units.y));
  Line("template", std::to_string(size.right) + "," + std::to_string(size.bottom));
  RECT client{};
  GetClientRect(dialog, &client);
  Line("size", std::to_string(client.right) + "," + std::to_string(client.bottom));
  RECT window{};
  GetWindowRect(dialog, &window);
  Line("window", RectText(window));
  std::size_t index = 0;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT), ++index) {
    char className[64] = "";
    GetClassNameA(child, className, sizeof className);
    RECT at{};
    GetWindowRect(child, &at);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&at), 2);
    const RECT mapped = index < layout.items.size() ? brisko::afx::PlaceOfItem(layout.items[index], units) : RECT{};
    const bool edit = lstrcmpiA(className, "Edit") == 0;
    std::printf("box=%d %s %s %s %d\n", GetDlgCtrlID(child), className, RectText(at).c_str(), RectText(mapped).c_str(),
                edit ? 0 : TextWidth(font.get(), TextOf(child)));
    if (lstrcmpiA(className, "ComboBox") == 0) {
      DWORD_PTR item = 0;
      SendMessageTimeoutW(child, CB_GETITEMHEIGHT, 0, 0, SMTO_ABORTIFHUNG, kMessageMs, &item);
      std::printf("combo=%d %d\n", GetDlgCtrlID(child), static_cast<int>(item));
    }
  }
  std::fflush(stdout);
  Line("layout", std::to_string(id));
  return true;
}

// WM_DPICHANGED to `dialog` of another process, its rectangle in that
// process's memory, where the dialog reads it.
bool SendDpiChange(HWND dialog, UINT dpi) {
  RECT now{};
  GetWindowRect(dialog, &now);
  const int from = static_cast<int>(DpiOf(dialog));
  const RECT suggested{now.left, now.top, now.left + MulDiv(now.right - now.left, static_cast<int>(dpi), from),
                       now.top + MulDiv(now.bottom - now.top, static_cast<int>(dpi), from)};
  DWORD pid = 0;
  GetWindowThreadProcessId(dialog, &pid);
  UniqueHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid));
  if (!process) return false;
  void* remote = VirtualAllocEx(process.get(), nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (remote == nullptr) return false;
  DWORD_PTR result = 0;
  const bool sent = WriteProcessMemory(process.get(), remote, &suggested, sizeof suggested, nullptr) &&
                    SendMessageTimeoutW(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote),
                                        SMTO_ABORTIFHUNG, kMessageMs, &result);
  VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
  if (sent) Line("dpi-change", std::to_string(dpi) + " " + RectText(suggested));
  return sent;
}

// --- What a screen reader is told ---------------------------------------

using brisko::afx::ComPtr;
// COM on the probe's thread for its run: oleacc's objects need it.
using brisko::afx::ComScope;

std::wstring TakeBstr(BSTR text) {
  std::wstring out = text != nullptr ? std::wstring(text, SysStringLen(text)) : std::wstring();
  SysFreeString(text);
  return out;
}

// The name and role (ROLE_SYSTEM_*; 0 for none) of `child` of `object`.
void NameAndRole(IAccessible* object, LONG child, std::wstring& name, long& role) {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = child;
  BSTR text = nullptr;
  name = SUCCEEDED(object->get_accName(self, &text)) ? TakeBstr(text) : std::wstring();
  VARIANT value;
  VariantInit(&value);
  role = SUCCEEDED(object->get_accRole(self, &value)) && value.vt == VT_I4 ? value.lVal : 0;
  VariantClear(&value);
}

bool MsaaName(HWND window, LONG objectId, std::wstring& name, long& role) {
  IAccessible* object = nullptr;
  const HRESULT result = AccessibleObjectFromWindow(window, static_cast<DWORD>(objectId), IID_IAccessible,
                                                    reinterpret_cast<void**>(&object));
  if (FAILED(result) || object == nullptr) {
    char code[16];
    std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(result));
    Line("accerror", std::to_string(GetDlgCtrlID(window)) + " " + code);
    return false;
  }
  const ComPtr<IAccessible> held(object);
  NameAndRole(object, CHILDID_SELF, name, role);
  return true;
}

// UI Automation's C calls, looked up in the system's uiautomationcore.dll.
struct Automation {
  using NodeFromHandle = HRESULT(WINAPI*)(HWND, void**);
  using GetPropertyValue = HRESULT(WINAPI*)(void*, int, VARIANT*);
  using NodeRelease = BOOL(WINAPI*)(void*);
  NodeFromHandle nodeFromHandle = nullptr;
  GetPropertyValue getPropertyValue = nullptr;
  NodeRelease nodeRelease = nullptr;

  Automation() {
    HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    if (core == nullptr) return;
    nodeFromHandle = reinterpret_cast<NodeFromHandle>(reinterpret_cast<void*>(GetProcAddress(core, "UiaNodeFromHandle")));
    getPropertyValue =
        reinterpret_cast<GetPropertyValue>(reinterpret_cast<void*>(GetProcAddress(core, "UiaGetPropertyValue")));
    nodeRelease = reinterpret_cast<NodeRelease>(reinterpret_cast<void*>(GetProcAddress(core, "UiaNodeRelease")));
  }
  bool Name(HWND window, std::wstring& name) const {
    constexpr int kNameProperty = 30005; // UIA_NamePropertyId
    void* node = nullptr;
    if (nodeFromHandle == nullptr || getPropertyValue == nullptr || nodeRelease == nullptr ||
        FAILED(nodeFromHandle(window, &node)) || node == nullptr)
      return false;
    VARIANT value;
    VariantInit(&value);
    const bool got = SUCCEEDED(getPropertyValue(node, kNameProperty, &value)) && value.vt == VT_BSTR;
    if (got) name.assign(value.bstrVal, SysStringLen(value.bstrVal));
    VariantClear(&value);
    nodeRelease(node);
    return got;
  }
};

bool IsStaticText(HWND window) {
  wchar_t className[16] = L"";
  GetClassNameW(window, className, 16);
  return lstrcmpiW(className, L"Static") == 0 && (GetWindowLongPtrW(window, GWL_STYLE) & SS_TYPEMASK) != SS_ICON;
}

bool IsButton(HWND window) {
  wchar_t className[16] = L"";
  GetClassNameW(window, className, 16);
  return lstrcmpiW(className, L"Button") == 0;
}

void PrintNames(HWND dialog, const std::string& prefix) {
  const Automation automation;
  bool automationAnswered = false;
  auto print = [&](HWND window, int id, LONG objectId) {
    std::wstring name;
    long role = 0;
    if (MsaaName(window, objectId, name, role))
      Line((prefix + "accname").c_str(), std::to_string(id) + " " + std::to_string(role) + " " + Hex(Utf8(name)));
    std::wstring uiaName;
    if (automation.Name(window, uiaName)) {
      automationAnswered = true;
      Line((prefix + "uianame").c_str(), std::to_string(id) + " " + Hex(Utf8(uiaName)));
    }
  };
  print(dialog, 0, OBJID_CLIENT);
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    print(child, id, OBJID_CLIENT);
    // A caption (IDC_STATIC) and a button name themselves.
    if (IsButton(child) || (IsStaticText(child) && (id == -1 || id == 0xFFFF))) continue;
    HWND before = GetWindow(child, GW_HWNDPREV);
    if (before != nullptr && IsStaticText(before))
      Line((prefix + "labelled").c_str(), std::to_string(id) + " " + Hex(Utf8(TextOf(before))));
  }
  if (!automationAnswered) Line((prefix + "uia").c_str(), "unsupported");
}

// What the WinEvent hook has seen: the texts announced, in order.
struct Announcements {
  HWND dialog = nullptr;
  std::vector<std::wstring> texts;
};

Announcements& Heard() {
  static Announcements heard;
  return heard;
}

// Each event counts, read or not: by the time a hook out of context hears
// of it, the object may have another name, or be gone (a chooser closed).
// The reading itself waits for the program, and meanwhile the next event's
// call can come in (nested): each takes its place in the order first.
void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD, HWND window, LONG objectId, LONG childId, DWORD, DWORD) {
  const std::size_t index = Heard().texts.size();
  Heard().texts.emplace_back();
  const int focus = FocusedControl(Heard().dialog);
  IAccessible* object = nullptr;
  VARIANT child;
  VariantInit(&child);
  std::wstring name;
  if (SUCCEEDED(AccessibleObjectFromEvent(window, static_cast<DWORD>(objectId), static_cast<DWORD>(childId), &object,
                                          &child)) &&
      object != nullptr) {
    const ComPtr<IAccessible> held(object);
    long role = 0;
    NameAndRole(object, child.vt == VT_I4 ? child.lVal : CHILDID_SELF, name, role);
  }
  VariantClear(&child);
  Heard().texts[index] = name;
  Line("announced", std::to_string(index) + " " + std::to_string(focus) + " " + Hex(Utf8(name)));
}

struct HookRemover {
  void operator()(HWINEVENTHOOK hook) const { UnhookWinEvent(hook); }
};
using UniqueHook = std::unique_ptr<std::remove_pointer_t<HWINEVENTHOOK>, HookRemover>;

#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
constexpr DWORD EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019;
#endif

struct Hooks {
  UniqueHook live;
  UniqueHook alert;
};

Hooks WatchAnnouncements(HWND dialog, DWORD pid) {
  Heard().dialog = dialog;
  // Two hooks, not one range: the range between the two holds every object event.
  return Hooks{UniqueHook(SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                                          &OnWinEvent, pid, 0, WINEVENT_OUTOFCONTEXT)),
               UniqueHook(SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, &OnWinEvent, pid, 0,
                                          WINEVENT_OUTOFCONTEXT))};
}

bool WasAnnounced(const std::wstring& text) {
  for (const std::wstring& heard : Heard().texts)
    if (heard == text) return true;
  return false;
}

int Fail(const char* what) {
  Line("error", what);
  return 1;
}

bool ParseOptions(const std::vector<std::string>& argv, Options& options) {
  const std::size_t argc = argv.size();
  for (std::size_t i = 1; i < argc; ++i) {
    const std::string& arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--fetch") {
      options.fetch = true;
    } else if (arg == "--escape") {
      options.escape = true;
    } else if (arg == "--from-drives") {
      options.fromDrives = true;
    } else if (arg == "--about") {
      options.about = true;
    } else if (arg == "--choose") {
      options.choose = true;
    } else if (arg == "--layout" && hasValue) {
      options.layout = static_cast<UINT>(std::atoi(argv[++i].c_str()));
    } else if (arg == "--dpi-change" && hasValue) {
      options.dpiChange = static_cast<UINT>(std::atoi(argv[++i].c_str()));
      if (options.dpiChange == 0) return false;
    } else if (arg == "--about-layout" && hasValue) {
      options.aboutLayout = static_cast<UINT>(std::atoi(argv[++i].c_str()));
    } else if (arg == "--pause-file" && hasValue) {
      if (!Wide(argv[++i], options.pauseFile)) return false;
    } else if (arg == "--names") {
      options.names = true;
    } else if (arg == "--announcements") {
      options.announcements = true;
    } else if (arg == "--focus-on" && hasValue) {
      options.focusOn = std::atoi(argv[++i].c_str());
      if (options.focusOn == 0) return false;
    } else if (arg == "--expect-region-hex" && hasValue) {
      std::string bytes;
      if (!FromHex(argv[++i].c_str(), bytes) || !Wide(bytes, options.regionText)) return false;
      options.region = true;
    } else if (arg == "--refresh-until-hex" && hasValue) {
      std::string bytes;
      if (!FromHex(argv[++i].c_str(), bytes) || !Wide(bytes, options.discId) || options.discId.empty()) return false;
      options.refresh = true;
    } else if (arg == "--caption-hex" && hasValue) {
      std::string bytes;
      if (!FromHex(argv[++i].c_str(), bytes) || !Wide(bytes, options.caption)) return false;
    } else if (arg == "--caption" && hasValue) {
      if (!Wide(argv[++i], options.caption)) return false;
    } else if (arg == "--units" && hasValue) {
      if (std::sscanf(argv[++i].c_str(), "%dx%d", &options.unitsWide, &options.unitsHigh) != 2) return false;
    } else if (arg == "--ceiling" && hasValue) {
      const int seconds = std::atoi(argv[++i].c_str());
      if (seconds <= 0) return false;
      options.ceilingMs = static_cast<DWORD>(seconds) * 1000;
    } else if (arg == "--expect-hex" && hasValue) {
      std::string bytes;
      if (!FromHex(argv[++i].c_str(), bytes) || !Wide(bytes, options.expected)) return false;
      options.hasExpected = true;
    } else {
      return false;
    }
  }
  // Without the answer to wait for, a half-set text could pass for it.
  return (!options.fetch || options.hasExpected) && (!options.fromDrives || options.fetch) &&
         (options.focusOn == 0 || (options.fetch && !options.fromDrives));
}

// The arguments in UTF-8, from the command line as the system keeps it.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; list != nullptr && i < count; ++i) arguments.push_back(Utf8(list[i]));
  if (list != nullptr) LocalFree(list);
  return arguments;
}

}  // namespace

int main() {
  // The caller reads bytes: no CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
  Options options;
  if (!ParseOptions(Arguments(), options)) {
    std::fprintf(stderr, "usage: win_probe [--caption TEXT | --caption-hex HEX] [--units WxH] "
                         "[--ceiling SECONDS] [--names] [--announcements] [--about] "
                         "[--fetch [--from-drives | --focus-on ID] --expect-hex HEX] "
                         "[--refresh-until-hex HEX] [--expect-region-hex HEX] [--choose] [--escape] "
                         "[--layout ID [--dpi-change DPI]] [--about-layout ID] [--pause-file PATH]\n");
    return 2;
  }

  HWND dialog = nullptr;
  if (!WaitFor(options.ceilingMs, [&] {
        dialog = FindWindowW(L"#32770", options.caption.c_str());
        return dialog != nullptr && IsWindowVisible(dialog);
      })) {
    return Fail("no visible dialog with the caption");
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(dialog, &pid);
  Line("pid", std::to_string(pid));
  UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  const ComScope com;
  Hooks hooks;
  if (options.announcements) {
    hooks = WatchAnnouncements(dialog, pid);
    if (!hooks.live || !hooks.alert) return Fail("SetWinEventHook");
  }

  RECT window{};
  GetWindowRect(dialog, &window);
  Line("rect", RectText(window));
  if (HWND owner = GetWindow(dialog, GW_OWNER)) {
    RECT owned{};
    GetWindowRect(owner, &owned);
    Line("owner", RectText(owned));
  }
  RECT client{};
  GetClientRect(dialog, &client);
  RECT mapped{};
  if (!MapUnits(options.unitsWide, options.unitsHigh, mapped)) return Fail("MapDialogRect");
  Line("client", std::to_string(client.right - client.left) + "," + std::to_string(client.bottom - client.top));
  Line("mapped", std::to_string(mapped.right - mapped.left) + "," + std::to_string(mapped.bottom - mapped.top));
  ListControls(dialog);
  ListDrives(dialog);
  ListEntries(dialog);
  Line("focus", std::to_string(FocusedControl(dialog)));
  if (options.dpiChange != 0 && !SendDpiChange(dialog, options.dpiChange)) return Fail("WM_DPICHANGED not sent");
  if (options.layout != 0 &&
      !PrintLayout(dialog, options.layout, options.dpiChange != 0 ? options.dpiChange : DpiOf(dialog)))
    return Fail("no template to measure against");
  if (options.names) PrintNames(dialog, "");

  if (options.about) {
    PostMessageW(dialog, WM_SYSCOMMAND, kAboutCommand, 0);
    HWND about = nullptr;
    if (!WaitFor(options.ceilingMs, [&] { return (about = OwnedDialog(dialog)) != nullptr; }))
      return Fail("no About box");
    RECT rect{};
    GetWindowRect(about, &rect);
    Line("about", RectText(rect));
    if (options.aboutLayout != 0 && !PrintLayout(about, options.aboutLayout, DpiOf(about)))
      return Fail("no template to measure the About box against");
    if (!options.pauseFile.empty()) {
      Line("paused", "about");
      if (!WaitFor(options.ceilingMs, [&] { return std::filesystem::exists(options.pauseFile); }))
        return Fail("the pause file never came");
    }
    if (options.names) PrintNames(about, "about-");
    PostMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    if (!WaitFor(options.ceilingMs, [&] { return !IsWindow(about); })) return Fail("the About box stayed");
  }

  if (options.fetch) {
    HWND box = GetDlgItem(dialog, kResultBox);
    if (box == nullptr) return Fail("no result box");
    if (options.fromDrives) {
      PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kDriveList)), TRUE);
      if (!WaitFor(options.ceilingMs, [&] { return FocusedControl(dialog) == kDriveList; }))
        return Fail("the drive list did not take the focus");
      Line("from", "drives");
    }
    if (options.focusOn != 0) {
      HWND target = GetDlgItem(dialog, options.focusOn);
      if (target == nullptr) return Fail("no control to put the focus on");
      PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
      if (!WaitFor(options.ceilingMs, [&] { return FocusedControl(dialog) == options.focusOn; }))
        return Fail("the control did not take the focus");
      Line("from", std::to_string(options.focusOn));
    }
    // Enter in the result box is a line break, not the button; a click
    // would take the focus to the button.
    if (options.focusOn != 0) {
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFetchButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, kFetchButton)));
      Line("press", "command");
    } else if (FocusedControl(dialog) != kResultBox && BringToFront(dialog, options.ceilingMs)) {
      PressKey(VK_RETURN);
      Line("press", "enter");
    } else {
      PostMessageW(GetDlgItem(dialog, kFetchButton), BM_CLICK, 0, 0);
      Line("press", "click");
    }
    std::wstring text;
    if (!WaitFor(options.ceilingMs, [&] {
          return ReadText(box, text) && text == options.expected;
        })) {
      Line("last", Hex(Utf8(text)));
      return Fail("no answer in the result box");
    }
    Line("result", Hex(Utf8(text)));
    // Once the lookup has given the controls back.
    if (!WaitFor(options.ceilingMs, [&] { return IsWindowEnabled(GetDlgItem(dialog, kFetchButton)) != FALSE; }))
      return Fail("取得 stayed disabled");
    Line("focus-after", std::to_string(FocusedControl(dialog)));
    if (options.announcements) {
      if (!WaitFor(options.ceilingMs, [&] { return WasAnnounced(options.expected); }))
        return Fail("the answer was not announced");
      Line("announced-answer", "yes");
    }
    if (HWND region = GetDlgItem(dialog, kLiveRegion)) Line("region", Hex(Utf8(TextOf(region))));
  }

  if (options.region) {
    std::wstring held;
    if (!WaitFor(options.ceilingMs, [&] {
          HWND region = GetDlgItem(dialog, kLiveRegion);
          return region != nullptr && ReadText(region, held) && held == options.regionText;
        })) {
      Line("last", Hex(Utf8(held)));
      return Fail("the live region did not hold the text");
    }
    Line("region", Hex(Utf8(held)));
  }

  if (options.refresh) {
    HWND label = GetDlgItem(dialog, kDiscIdLabel);
    HWND refresh = GetDlgItem(dialog, kRefreshButton);
    if (label == nullptr || refresh == nullptr) return Fail("no disc ID or no 更新");
    Line("watching", "yes");
    std::wstring shown;
    if (!WaitFor(options.ceilingMs, [&] {
          if (ReadText(label, shown) && shown == options.discId &&
              (!options.announcements || WasAnnounced(options.discId)))
            return true;
          PostMessageW(refresh, BM_CLICK, 0, 0);
          return false;
        })) {
      Line("last", Hex(Utf8(shown)));
      return Fail("the disc ID did not change, or was not announced");
    }
    Line("discid", Hex(Utf8(shown)));
  }

  if (options.choose) {
    if (!BringToFront(dialog, options.ceilingMs)) return Fail("the dialog did not come to the front");
    PressKey(VK_RETURN);
    if (!WaitFor(options.ceilingMs, [&] { return !IsWindow(dialog); }))
      return Fail("the dialog stayed after Enter");
    Line("chose", "enter");
  }

  if (options.escape) {
    if (!BringToFront(dialog, options.ceilingMs)) return Fail("the dialog did not come to the front");
    PressKey(VK_ESCAPE);
    if (!process || WaitForSingleObject(process.get(), options.ceilingMs) != WAIT_OBJECT_0) {
      return Fail("the program did not end after Escape");
    }
    DWORD status = 0;
    GetExitCodeProcess(process.get(), &status);
    Line("exit", std::to_string(status));
  }
  return 0;
}
