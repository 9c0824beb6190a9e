//===- platform/afx/announcement_win32.cpp - Texts a screen reader speaks ===//
//
// First the UI Automation notification (uiautomationcore.dll's call, looked
// up at run time: Windows before 10 1709 has not got it, nor has Wine 8),
// raised on the control's own element, so that a screen reader knows where
// it came from; a newer answer replaces one not yet spoken (a lookup's
// progress, then its answer).
//
// Where that call is missing or fails, the text becomes the name of the
// dialog's live region and EVENT_OBJECT_LIVEREGIONCHANGED goes out for it.
// A live region rather than an alert or a name change on some static: NVDA
// speaks the name of whatever object raises that event, of any role, and
// Narrator (through UI Automation's view of the MSAA event) speaks it for
// an element whose LiveSetting says so, which Dynamic Annotation gives the
// static; NVDA reads an alert (EVENT_SYSTEM_ALERT) only from an object of
// the alert role, and a name change only on the focus. The static has no
// size and is last in the dialog's order: it shows nothing, and names no
// control (Windows names a control by the static just before it).
//
//===----------------------------------------------------------------------===//
#include "platform/afx/announcement_win32.h"
#include "platform/afx/com_scope_win32.h"

#include <ole2.h>
#include <oleacc.h>
#include <uiautomationcore.h>

#include <algorithm>
#include <memory>
#include <string>

namespace brisko::afx {
namespace {

// Not in the MinGW headers (or only in C, whose uiautomationcoreapi.h
// C++ cannot read): UiaHostProviderFromHwnd and UiaRaiseNotificationEvent
// as documented, the two values used, and UI Automation's LiveSetting
// property for Dynamic Annotation with its value Assertive.
using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND hwnd, IRawElementProviderSimple** provider);
using RaiseNotificationEvent = HRESULT(WINAPI*)(IRawElementProviderSimple* provider, int notificationKind,
                                                int notificationProcessing, BSTR displayString, BSTR activityId);
constexpr int kNotificationKindActionCompleted = 2;
constexpr int kNotificationProcessingImportantMostRecent = 1;
constexpr GUID kLiveSettingProperty = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kLiveSettingAssertive = 2;
// Windows 8's event, which the headers give only to programs for Windows 8 and later.
#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
constexpr DWORD EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019;
#endif

// What an answer is to the screen reader (its "activity"), and a prompt.
constexpr const wchar_t* kAnswerActivity = L"Brisko.Answer";
constexpr const wchar_t* kPromptActivity = L"Brisko.Prompt";

// uiautomationcore.dll, loaded once and kept: the elements it hands out live in it.
HMODULE AutomationCore() {
  if (HMODULE loaded = GetModuleHandleW(L"uiautomationcore.dll")) return loaded;
  return LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

bool RaiseNotification(HWND control, std::wstring_view text, const wchar_t* activity) {
  HMODULE core = AutomationCore();
  if (core == nullptr) return false;
  const auto raise = reinterpret_cast<RaiseNotificationEvent>(
      reinterpret_cast<void*>(GetProcAddress(core, "UiaRaiseNotificationEvent")));
  const auto hostProvider =
      reinterpret_cast<HostProviderFromHwnd>(reinterpret_cast<void*>(GetProcAddress(core, "UiaHostProviderFromHwnd")));
  if (raise == nullptr || hostProvider == nullptr) return false;
  IRawElementProviderSimple* provider = nullptr;
  if (FAILED(hostProvider(control, &provider)) || provider == nullptr) return false;
  const ComPtr<IRawElementProviderSimple> element(provider);
  const UniqueBstr display = MakeBstr(text);
  const UniqueBstr activityId = MakeBstr(activity);
  if (!display || !activityId) return false;
  return SUCCEEDED(raise(element.get(), kNotificationKindActionCompleted, kNotificationProcessingImportantMostRecent,
                         display.get(), activityId.get()));
}

ComPtr<IAccPropServices> PropertyServices() {
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                              reinterpret_cast<void**>(&services))))
    return nullptr;
  return ComPtr<IAccPropServices>(services);
}

HWND DialogOf(HWND control) { return GetAncestor(control, GA_ROOT); }

// The dialog's live region, made the first time it is needed.
HWND LiveRegion(HWND dialog) {
  if (HWND region = GetDlgItem(dialog, kLiveRegionId)) return region;
  HWND region = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, dialog,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLiveRegionId)),
                                GetModuleHandleW(nullptr), nullptr);
  if (region == nullptr) return nullptr;
  SetWindowPos(region, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Without the setting Narrator passes the change over; NVDA speaks it
  // either way. Wine keeps no annotations: the event goes out all the same.
  const ComScope com;
  if (com.Usable()) {
    if (const ComPtr<IAccPropServices> services = PropertyServices()) {
      VARIANT assertive;
      VariantInit(&assertive);
      assertive.vt = VT_I4;
      assertive.lVal = kLiveSettingAssertive;
      services->SetHwndProp(region, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kLiveSettingProperty, assertive);
    }
  }
  return region;
}

Announced Say(HWND control, std::wstring_view text, const wchar_t* activity) {
  HWND dialog = control != nullptr ? DialogOf(control) : nullptr;
  if (text.empty() || dialog == nullptr || !IsWindowVisible(dialog)) return Announced::kNot;
  if (RaiseNotification(control, text, activity)) return Announced::kNotification;
  HWND region = LiveRegion(dialog);
  if (region == nullptr) return Announced::kNot;
  SetWindowTextW(region, std::wstring(text).c_str());
  NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, region, OBJID_CLIENT, CHILDID_SELF);
  return Announced::kLiveRegion;
}

bool IsCaption(HWND control) {
  wchar_t className[16] = L"";
  GetClassNameW(control, className, 16);
  const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
  // A resource's IDC_STATIC is -1 in a DIALOGEX, 0xFFFF in a DIALOG.
  const int id = GetDlgCtrlID(control);
  return lstrcmpiW(className, L"Static") == 0 && (id == -1 || id == 0xFFFF) && (style & SS_TYPEMASK) == SS_LEFT;
}

} // namespace

Announced Announce(HWND control, std::wstring_view text) { return Say(control, text, kAnswerActivity); }

Announced AnnouncePrompt(HWND dialog) {
  HWND first = dialog != nullptr ? GetWindow(dialog, GW_CHILD) : nullptr;
  if (first == nullptr || !IsCaption(first)) return Announced::kNot;
  std::wstring prompt(static_cast<std::size_t>(GetWindowTextLengthW(first)) + 1, L'\0');
  prompt.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(first, prompt.data(), static_cast<int>(prompt.size())))));
  return Say(first, prompt, kPromptActivity);
}

void ClearIconTexts(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16] = L"";
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Static") != 0 || (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
      continue;
    // The window's own text, past the static's procedure, which would take
    // a new text as the name of an icon to load in its place.
    DefWindowProcW(child, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  }
}

void ForgetLiveRegion(HWND dialog) {
  HWND region = dialog != nullptr ? GetDlgItem(dialog, kLiveRegionId) : nullptr;
  if (region == nullptr) return;
  const ComScope com;
  if (!com.Usable()) return;
  if (const ComPtr<IAccPropServices> services = PropertyServices())
    services->ClearHwndProps(region, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &kLiveSettingProperty, 1);
}

} // namespace brisko::afx
