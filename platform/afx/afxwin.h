//===- platform/afx/afxwin.h - Application and dialog framework ---*- C++ -*-===//
//
// Stand-in for the part of MFC that Brisko's dialogs use: the application
// object (CWinApp, AfxWinMain), command targets with message maps, windows
// (CWnd) with their system menu (CMenu), modal dialogs from templates
// (CDialog) with dialog data exchange (DDX_Control, DDX_Text, UpdateData),
// the control wrappers CComboBox, CListBox and CStatic, and painting (CPaintDC). It
// rests on Qt 6 Widgets, which stays out of this header.
//
// Where it knowingly differs from the original:
// - Message maps are tables of the same shape (message, notification code,
//   id, handler), built by macros of the same names; handlers are given as
//   member pointers (&CMyDlg::OnThing).
// - Linux gives a program no access to the window manager's window menu, so
//   each dialog has a system menu of its own (move, close and the items the
//   program appends), opened by the right mouse button on the dialog's
//   background, by Shift+F10 and the Menu key wherever the focus is, and by
//   Alt+Space where no window manager takes that key for its own menu.
// - The dialog keyboard is the original's: Enter presses the focused push
//   button, else the default one (never in a multi-line edit box with
//   ES_WANTRETURN, where it breaks the line); Escape and the close button
//   send IDCANCEL; F1 sends ID_HELP, which goes on to the application. Keys
//   pressed while a drop-down list is open belong to the list: Escape closes
//   it, Enter picks the highlighted entry (CBN_SELCHANGE) and closes it.
// - The text typed into a drop-down combo box's field is neither completed
//   nor matched against the entries: only a choice in the list selects one.
// - A list box is single-selection only, unsorted, and scrolls sideways by
//   itself with WS_HSCROLL (no LB_SETHORIZONTALEXTENT); Ctrl+click does not
//   take its selection away.
// - GetDlgItem gives the child's handle rather than a temporary CWnd.
// - Messages and styles outside the handled set are reported on stderr.
//
// On Windows the same classes sit on the system's own windows, dialogs and
// common controls (the *_win32.cpp sources): dialog units, fonts, the
// dialog keyboard and the system menu are then Windows' own, and the
// remarks above about Linux do not apply. The free functions that Windows
// has (SendMessage, GetFocus, InitCommonControls...) are the system's there;
// its A/W macros rename the members of the same names (SetWindowText,
// AppendMenu...) in every translation unit alike, as in MFC.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx_types.h"
#include "platform/afx/resources.h"

class CCmdTarget;

// --- Message maps -------------------------------------------------------------

using AFX_PMSG = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

// One row of a message map. For WM_COMMAND the row matches the notification
// code (nCode) and the control or command id (nID); other messages match on
// nMessage alone.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

namespace brisko::afx {
template <class>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
  using type = C;
};
// The calls from a map row to a handler, one per handler signature.
template <auto F>
LRESULT CallVoid(CCmdTarget* target, WPARAM, LPARAM) {
  (static_cast<typename MemberOf<decltype(F)>::type*>(target)->*F)();
  return 0;
}
template <auto F>
LRESULT CallSysCommand(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
  (static_cast<typename MemberOf<decltype(F)>::type*>(target)->*F)(static_cast<UINT>(wParam), lParam);
  return 0;
}
template <auto F>
LRESULT CallMessage(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
  return (static_cast<typename MemberOf<decltype(F)>::type*>(target)->*F)(wParam, lParam);
}
template <auto F>
LRESULT CallQueryDragIcon(CCmdTarget* target, WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>((static_cast<typename MemberOf<decltype(F)>::type*>(target)->*F)());
}
} // namespace brisko::afx

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
  static const AFX_MSGMAP* GetThisMessageMap();                                                    \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                \
    using ThisClass [[maybe_unused]] = theClass;                                                   \
    using TheBaseClass = baseClass;                                                                \
    static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
  {0, 0, 0, nullptr}};                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]};     \
  return &messageMap;                                                                              \
  }

#define ON_COMMAND(id, memberFxn) {WM_COMMAND, 0, static_cast<UINT>(id), &::brisko::afx::CallVoid<memberFxn>},
#define ON_BN_CLICKED(id, memberFxn)                                                               \
  {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), &::brisko::afx::CallVoid<memberFxn>},
#define ON_CBN_SELCHANGE(id, memberFxn)                                                            \
  {WM_COMMAND, CBN_SELCHANGE, static_cast<UINT>(id), &::brisko::afx::CallVoid<memberFxn>},
#define ON_LBN_SELCHANGE(id, memberFxn)                                                            \
  {WM_COMMAND, LBN_SELCHANGE, static_cast<UINT>(id), &::brisko::afx::CallVoid<memberFxn>},
#define ON_LBN_DBLCLK(id, memberFxn)                                                               \
  {WM_COMMAND, LBN_DBLCLK, static_cast<UINT>(id), &::brisko::afx::CallVoid<memberFxn>},
#define ON_WM_SYSCOMMAND()                                                                         \
  {WM_SYSCOMMAND, 0, 0, &::brisko::afx::CallSysCommand<&ThisClass::OnSysCommand>},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, &::brisko::afx::CallVoid<&ThisClass::OnPaint>},
// A program's own message (WM_APP and up): LRESULT OnThing(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                             \
  {static_cast<UINT>(message), 0, 0, &::brisko::afx::CallMessage<memberFxn>},
#define ON_WM_QUERYDRAGICON()                                                                      \
  {WM_QUERYDRAGICON, 0, 0, &::brisko::afx::CallQueryDragIcon<&ThisClass::OnQueryDragIcon>},

// CCmdTarget: an object with a message map.
class CCmdTarget {
public:
  CCmdTarget() = default;
  virtual ~CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Runs the handler that the maps (most derived first) give `message`;
  // FALSE when no row matches.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  // The busy pointer (the arrow with an hourglass: the windows still answer)
  // over the program's windows, from the first BeginWaitCursor until as
  // many EndWaitCursor calls; the count is the application's.
  void BeginWaitCursor();
  void EndWaitCursor();

protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

class CWnd;

// CCommandLineInfo: what ParseCommandLine found on the program's command
// line. Of the original's fields only the file name is kept: the first
// argument that is not an option, as a desktop passes the thing to open.
class CCommandLineInfo {
public:
  std::string m_strFileName;
};

// CWinApp: the application object; one global object of a derived class.
class CWinApp : public CCmdTarget {
public:
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;

  // The framework's start-up call. FALSE ends the program after ExitInstance.
  virtual BOOL InitInstance();
  virtual int ExitInstance();

  // HICON LoadIcon(UINT): icon `id` of the program's resources.
  HICON LoadIcon(UINT id) const { return ::LoadIcon(id); }

  // The framework's help command. There is no help file, so it does nothing.
  void OnHelp();

  // ParseCommandLine: the arguments the program was started with (those
  // the user-interface toolkit leaves) into `info`.
  void ParseCommandLine(CCommandLineInfo& info) const;

  // The stand-in's own: the original always runs on a desktop. Called when
  // the user interface cannot start for want of a display, with the reason
  // as one line's words; returns the program's exit status. By default it
  // prints the reason on standard error and returns 2.
  virtual int OnNoDisplay(const std::string& reason);

  CWnd* m_pMainWnd = nullptr;
  // How many BeginWaitCursor calls await their EndWaitCursor.
  int m_nWaitCursorCount = 0;

  DECLARE_MESSAGE_MAP()

private:
  friend int AfxWinMain(CWinApp& app, int argc, char* argv[]);
  std::vector<std::string> m_arguments; // without the program's name
};

// AfxGetApp: the one application object, or nullptr before it is made.
CWinApp* AfxGetApp();

// AfxWinMain: the program's body: starts the user interface (Qt), runs the
// application object's InitInstance and returns the exit code. Where no
// display can be opened, it ends the program with the status OnNoDisplay
// gives, after the one line that says so: no toolkit messages, no abort.
int AfxWinMain(CWinApp& app, int argc, char* argv[]);

#ifndef _WIN32
// InitCommonControls: registers the common control classes. Qt's widgets
// need no registration; kept so that start-up reads as designed.
void InitCommonControls();
#endif

// AfxEnableControlContainer: ActiveX container support; no dialog holds such a control.
void AfxEnableControlContainer();

// CMenu: a menu; here only the system menu of a dialog.
class CMenu {
public:
  explicit CMenu(HWND owner) : m_owner(owner) {}
  // AppendMenu: MF_SEPARATOR, or MF_STRING with command `id` and `text`
  // (UTF-8; '&' marks the mnemonic). Choosing the item sends
  // WM_SYSCOMMAND with `id` to the owner.
  BOOL AppendMenu(UINT flags, UINT id = 0, const char* text = nullptr);
  BOOL AppendMenu(UINT flags, UINT id, const std::string& text) { return AppendMenu(flags, id, text.c_str()); }
  int GetMenuItemCount() const;
  // GetMenuItemID: the command of the item at `position`; 0 for a separator.
  UINT GetMenuItemID(int position) const;
  // GetMenuString with MF_BYPOSITION: the item's text in UTF-8.
  int GetMenuString(UINT position, std::string& text, UINT flags) const;

private:
  HWND m_owner;
};

// CWnd: a window of the stand-in, reached through its handle.
class CWnd : public CCmdTarget {
public:
  CWnd();
  ~CWnd() override;

  // The message procedure: the message map first, then DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // PostMessage: FALSE, and nothing posted, while the CWnd has no window.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  HWND GetSafeHwnd() const { return m_hWnd; }
  // GetDlgItem: the handle of child `id` (the first, for repeated ids); nullptr when absent.
  HWND GetDlgItem(int id) const;
  void SetWindowText(const char* text);
  void SetWindowText(const std::string& text) { SetWindowText(text.c_str()); }
  void GetWindowText(std::string& text) const;
  // SetDlgItemText: the text of child `id` (UTF-8).
  void SetDlgItemText(int id, const char* text);
  void SetDlgItemText(int id, const std::string& text) { SetDlgItemText(id, text.c_str()); }
  // EnableWindow: TRUE when the window was disabled before the call.
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  // GetSystemMenu(FALSE): the window's system menu; nullptr without WS_SYSMENU.
  CMenu* GetSystemMenu(BOOL revert);
  HICON SetIcon(HICON icon, BOOL bigIcon);
  BOOL IsIconic() const;
  void GetClientRect(RECT* rect) const;

  // Detach: forgets the window (when it is destroyed); returns the handle it had.
  HWND Detach();

  HWND m_hWnd = nullptr;

protected:
  // Default handlers that a derived class calls for what it does not handle itself.
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnPaint();

private:
  std::unique_ptr<CMenu> m_systemMenu;
};

#ifdef _WIN32
// Windows' own SendMessage and PostMessage take all four arguments; these
// give the calls written with the defaults below the same meaning.
inline LRESULT SendMessage(HWND hwnd, UINT message) { return SendMessage(hwnd, message, 0, 0); }
inline LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam) { return SendMessage(hwnd, message, wParam, 0); }
inline BOOL PostMessage(HWND hwnd, UINT message) { return PostMessage(hwnd, message, 0, 0); }
inline BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam) { return PostMessage(hwnd, message, wParam, 0); }
#else
// ::SendMessage: `message` to the window `hwnd`, through its CWnd's message
// map when a CWnd has subclassed it.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// ::PostMessage: queues `message` for the window `hwnd` and returns at once;
// the user-interface thread delivers it as SendMessage would. Safe to call
// from any thread. A message for a window that is gone by the time it would
// be delivered is dropped. FALSE when there is no user interface running.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// ::EnableWindow: enables or disables the window `hwnd`; nonzero when it
// was disabled before. A disabled window takes no input; when it had the
// focus, the focus goes to no control (keys then go to the dialog itself).
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

// ::GetKeyState for the modifier keys (VK_SHIFT, VK_CONTROL): negative
// (the high bit set) while the key was down at the input event being
// handled, so that a click or Enter can tell whether Shift went with it.
short GetKeyState(int virtualKey);

// ::GetFocus: the control (or dialog) that has the keyboard focus among
// the stand-in's windows; nullptr when none has it.
HWND GetFocus();
// ::SetFocus: gives `hwnd` the keyboard focus; the window that had it.
HWND SetFocus(HWND hwnd);
// ::IsChild: whether `hwnd` is a child of `parent`, or a child of a child
// and so on. (GetFocus here already answers with the control for a part of
// it, such as a combo box's edit field.)
BOOL IsChild(HWND parent, HWND hwnd);
#endif // _WIN32

// CPaintDC: BeginPaint / EndPaint around a WM_PAINT handler.
class CPaintDC {
public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC();
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  HDC GetSafeHdc() const { return m_hDC; }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }

private:
#ifdef _WIN32
  HWND m_hWndPainted;
  PAINTSTRUCT m_ps;
#endif
  HDC m_hDC;
};

class CDataExchange {
public:
  CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate) : m_pDlgWnd(dlgWnd), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate; // TRUE: controls to members; FALSE: members to controls
};

// DDX_Control: attaches `control` to the dialog's child `id` (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// DDX_Text: exchanges the text of child `id` with `value` (UTF-8).
void DDX_Text(CDataExchange* dx, int id, std::string& value);

// CDialog: a modal dialog made from a dialog template.
class CDialog : public CWnd {
public:
  CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Makes the window from the template, sends WM_INITDIALOG and runs until
  // EndDialog; the result given to EndDialog, or -1 when there is no template.
  virtual INT_PTR DoModal();
  virtual BOOL OnInitDialog();
  void EndDialog(int result);
  // UpdateData: runs DoDataExchange; TRUE moves control values into members.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

protected:
  virtual void DoDataExchange(CDataExchange* dx);
  virtual void OnOK();
  virtual void OnCancel();

private:
  UINT m_templateId;
  CWnd* m_pParentWnd;

  DECLARE_MESSAGE_MAP()
};

// CComboBox: the combo box control, through its messages.
class CComboBox : public CWnd {
public:
  // CB_ADDSTRING: the index at which `text` went in (sorted with CBS_SORT).
  int AddString(const char* text);
  int AddString(const std::string& text) { return AddString(text.c_str()); }
  // CB_SETCURSEL: selects `index` (-1 clears); sends no notification.
  int SetCurSel(int index);
  // CB_GETCURSEL: the selected index, or CB_ERR when nothing is selected.
  int GetCurSel();
};

// CListBox: the single-selection list box, through its messages. With
// LBS_NOTIFY it sends LBN_SELCHANGE when the user changes the selection
// (keys or mouse) and LBN_DBLCLK when an entry is double-clicked.
class CListBox : public CWnd {
public:
  // LB_ADDSTRING: appends `text` (UTF-8); the index it went in at.
  int AddString(const char* text);
  int AddString(const std::string& text) { return AddString(text.c_str()); }
  // LB_SETCURSEL: selects `index` and scrolls it into view; -1 or an index
  // out of range clears the selection and gives LB_ERR. Sends no notification.
  int SetCurSel(int index);
  // LB_GETCURSEL: the selected index, or LB_ERR when nothing is selected.
  int GetCurSel();
  // LB_GETCOUNT: the number of entries.
  int GetCount();
};

// CStatic: a static text control.
class CStatic : public CWnd {};
