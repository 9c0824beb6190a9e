//===- platform/afx/announcement_win32.h - Texts a screen reader speaks -*- C++ -*-===//
//
// A dialog's answer often arrives while the focus is elsewhere: the screen
// reader hears of it only when told. Windows 10 (1709 and later) has a call
// for that, the UI Automation notification, which Narrator and NVDA speak
// wherever the focus is; older systems (and Wine) lack it, and then the text
// goes through a live region, a static of no size that each dialog gets when
// it first needs one, whose change Narrator and NVDA speak as its name.
// Private to the Windows backend and its tests.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <string_view>

namespace brisko::afx {

// How an announcement went out.
enum class Announced {
  kNot,          // nothing said: no text, or the dialog is not shown
  kNotification, // the UI Automation notification
  kLiveRegion,   // the live region's change (EVENT_OBJECT_LIVEREGIONCHANGED)
};

// The control id of a dialog's live region.
inline constexpr int kLiveRegionId = 0xFFFE;

// Has the screen reader speak `text` once, for `control` (a dialog's
// control, or the dialog), wherever the focus is: nothing while the dialog
// is not shown, nor for an empty text.
Announced Announce(HWND control, std::wstring_view text);

// Announces the dialog's prompt, the caption that opens its template (the
// chooser's question); nothing for a dialog that opens otherwise.
Announced AnnouncePrompt(HWND dialog);

// An icon static keeps as its text the resource ordinal it was made from,
// which screen readers would read as its name: the icons here are
// pictures of the program, and get none.
void ClearIconTexts(HWND dialog);

// Takes the live region's annotation off before the dialog goes.
void ForgetLiveRegion(HWND dialog);

} // namespace brisko::afx
