//===- tests/afx/announcement_win32_test.cpp - What a screen reader is told -===//
//
// A Windows program (run under Wine by run_on_display.sh) that shows the
// tests' dialog and, from inside its modal loop, has the layer set texts
// as the program does (CWnd::SetDlgItemText, SetWindowText) and the user
// does (keys into the edit box), watching the announcements through a
// WinEvent hook in the process's own context, called as each event is
// raised: one for each new text of the edit box or of a static that shows
// a value, none for the same text again, for what the user types, for a
// window's title or a combo box's field, none while the dialog is hidden.
// Each announcement is read back as a screen reader reads it
// (AccessibleObjectFromEvent, get_accName).
//
// Where the system has the UI Automation notification (Windows 10 1709 and
// later) the announcements go out that way and no live region is made; Wine
// has not got it, and there the live region is what is checked. The exit
// status is 0 when every check passed.
//
//===----------------------------------------------------------------------===//
#include <cstdio>
#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/afx/announcement_win32.h"
#include "tests/afx/test_resources.h"

#include <oleacc.h> // after <windows.h>

namespace {

using brisko::afx::Announce;
using brisko::afx::Announced;
using brisko::afx::kLiveRegionId;

constexpr UINT kCheckMessage = WM_APP + 1;
constexpr UINT_PTR kVisibleTimer = 1;
// Polls for the window to be shown, 20 ms apart: 10 s in all before giving up.
constexpr int kMaxPolls = 500;

#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
constexpr DWORD EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019;
#endif

// The checks' outcome and what the hook heard, in order: the hook has no
// room for a pointer of its own.
struct Observed {
  int failures = 0;
  std::vector<std::wstring> heard;
};

Observed& Seen() {
  static Observed observed;
  return observed;
}

void Expect(bool passed, const std::string& what) {
  std::printf("%s %s\n", passed ? "ok  " : "FAIL", what.c_str());
  std::fflush(stdout);
  if (!passed) ++Seen().failures;
}

std::wstring WideText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return text;
}

void CALLBACK OnLiveRegion(HWINEVENTHOOK, DWORD, HWND window, LONG objectId, LONG childId, DWORD, DWORD) {
  IAccessible* object = nullptr;
  VARIANT child;
  VariantInit(&child);
  std::wstring name = L"(unreadable)";
  if (SUCCEEDED(AccessibleObjectFromEvent(window, static_cast<DWORD>(objectId), static_cast<DWORD>(childId), &object,
                                          &child)) &&
      object != nullptr) {
    BSTR text = nullptr;
    if (SUCCEEDED(object->get_accName(child, &text)) && text != nullptr)
      name.assign(text, SysStringLen(text));
    SysFreeString(text);
    object->Release();
  }
  VariantClear(&child);
  Seen().heard.push_back(name);
}

bool SystemHasNotification() {
  HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
  return core != nullptr && GetProcAddress(core, "UiaRaiseNotificationEvent") != nullptr;
}

class AnnouncingDialog : public CDialog {
public:
  AnnouncingDialog() : CDialog(kTestDialog) {}
  bool m_checked = false;

protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Hidden still: nothing is said.
    SetDlgItemText(kEdit, "before the dialog shows");
    Expect(Seen().heard.empty() && GetDlgItem(kLiveRegionId) == nullptr,
           "a text set while the dialog is hidden is not announced");
    SetTimer(m_hWnd, kVisibleTimer, 20, nullptr);
    return TRUE;
  }

  LRESULT OnTimer(WPARAM, LPARAM) {
    if (!IsWindowVisible(m_hWnd) && ++m_polls < kMaxPolls) return 0;
    KillTimer(m_hWnd, kVisibleTimer);
    PostMessage(kCheckMessage);
    return 0;
  }

  LRESULT OnCheck(WPARAM, LPARAM) {
    m_checked = true;
    Check();
    EndDialog(IDCANCEL);
    return 0;
  }

  DECLARE_MESSAGE_MAP()

private:
  void Check();

  int m_polls = 0;
};

BEGIN_MESSAGE_MAP(AnnouncingDialog, CDialog)
  ON_MESSAGE(WM_TIMER, &AnnouncingDialog::OnTimer)
  ON_MESSAGE(kCheckMessage, &AnnouncingDialog::OnCheck)
END_MESSAGE_MAP()

void AnnouncingDialog::Check() {
  Expect(IsWindowVisible(m_hWnd) != FALSE, "the dialog is shown");
  const bool notification = SystemHasNotification();
  std::printf("the system has %s\n", notification ? "the UI Automation notification" : "no UI Automation notification");
  HWND edit = GetDlgItem(kEdit);
  struct TestCase {
    const char* what;
    void (*act)(AnnouncingDialog& dialog);
    const wchar_t* announced; // nullptr: nothing
  };
  const TestCase cases[] = {
      {"a new text in the edit box",
       [](AnnouncingDialog& d) { d.SetDlgItemText(kEdit, "アルバム：夏の記憶\r\n01 夕立"); },
       L"アルバム：夏の記憶\r\n01 夕立"},
      {"the same text again", [](AnnouncingDialog& d) { d.SetDlgItemText(kEdit, "アルバム：夏の記憶\r\n01 夕立"); },
       nullptr},
      {"keys the user types into the edit box",
       [](AnnouncingDialog& d) {
         for (const wchar_t c : std::wstring(L"xy")) SendMessageW(d.GetDlgItem(kEdit), WM_CHAR, c, 1);
       },
       nullptr},
      {"a value in a static", [](AnnouncingDialog& d) { d.SetDlgItemText(kLabel, "04018e02"); }, L"04018e02"},
      {"the dialog's title", [](AnnouncingDialog& d) { d.SetWindowText("別の題"); }, nullptr},
      {"the combo box's field", [](AnnouncingDialog& d) { d.SetDlgItemText(kCombo, "D:"); }, nullptr},
      {"an empty text in the edit box", [](AnnouncingDialog& d) { d.SetDlgItemText(kEdit, ""); }, nullptr},
  };
  for (const TestCase& c : cases) {
    Seen().heard.clear();
    c.act(*this);
    const std::vector<std::wstring> expected =
        c.announced != nullptr && !notification ? std::vector<std::wstring>{c.announced} : std::vector<std::wstring>{};
    Expect(Seen().heard == expected, std::string(c.what) + ": " + std::to_string(Seen().heard.size()) + " announcement(s)");
  }
  HWND region = GetDlgItem(kLiveRegionId);
  if (notification) {
    Expect(region == nullptr, "no live region where the notification went out");
    Expect(Announce(edit, L"直接") == Announced::kNotification, "the primitive raised the notification");
    return;
  }
  RECT size{};
  ::GetClientRect(region, &size);
  Expect(region != nullptr && size.right == 0 && size.bottom == 0, "the live region has no size");
  Expect(region != nullptr && GetWindow(region, GW_HWNDNEXT) == nullptr,
         "the live region is last in the order, where it names no control");
  Expect(region != nullptr && WideText(region) == L"04018e02", "the live region holds the last text announced");
  Seen().heard.clear();
  Expect(Announce(edit, L"直接") == Announced::kLiveRegion && Seen().heard == std::vector<std::wstring>{L"直接"},
         "the primitive went through the live region");
  Expect(Announce(edit, L"") == Announced::kNot, "an empty text is not announced");
  Expect(GetDlgItem(kLiveRegionId) == region, "one live region for the dialog");
}

class TestApp : public CWinApp {
public:
  BOOL InitInstance() override {
    AnnouncingDialog dialog;
    // In the process's own context: called inside NotifyWinEvent.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED,
                                         GetModuleHandleW(nullptr), &OnLiveRegion, GetCurrentProcessId(), 0,
                                         WINEVENT_INCONTEXT);
    Expect(hook != nullptr, "SetWinEventHook");
    dialog.DoModal();
    Expect(dialog.m_checked, "the checks ran inside the modal loop");
    if (hook != nullptr) UnhookWinEvent(hook);
    return FALSE;
  }
  int ExitInstance() override {
    std::printf("%d failed\n", Seen().failures);
    return Seen().failures == 0 ? 0 : 1;
  }
};

} // namespace

int main(int argc, char* argv[]) {
  TestApp app;
  return AfxWinMain(app, argc, argv);
}
