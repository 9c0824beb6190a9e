//===- tests/app/brisko_dlg_win32_test.cpp - The main dialog on Windows -===//
//
// The real Win32 dialog under Wine, on a display of its own
// (tests/afx/run_on_display.sh), with a virtual drive D: whose watch never
// looks by itself after its first look: the system's notice of a disc
// (WM_DEVICECHANGE, sent to the window as Windows broadcasts it) naming D:
// reads the disc ID again, one naming another drive or no disc does not.
// A read held in the device's opener, as a drive spinning up holds it,
// leaves the window's own loop running; let go, its disc ID reaches the
// label, and the window closes while a read is held.
//
//===----------------------------------------------------------------------===//
#ifdef _WIN32

#include <windows.h>

#include <dbt.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/brisko_app.h"
#include "app/dialogs/brisko_dlg.h"
#include "platform/mci/disc_watch.h"
#include "tests/app/held_drive.h"
#include "tests/platform/toc_file_dir.h"
#include "tests/support/wait_until.h"

namespace {

constexpr const char* kSampleToc = "1 3 62036 150 19157 40795\n";
constexpr const char* kTwoTrackToc = "1 2 30000 150 15000\n";
constexpr const char* kOneTrackToc = "1 1 20000 150\n";

// What the dialog's script does, one step after another, from a timer of
// the dialog's own modal loop: each step waits for its condition, then acts.
struct Step {
  std::string what;
  std::function<bool()> until;
  std::function<void()> then;
};

struct Script {
  std::vector<Step> steps;
  std::size_t next = 0;
  std::chrono::steady_clock::time_point deadline;
  CDialog* dialog = nullptr;
};

Script* g_script = nullptr; // the running script, for the timer's procedure

void CALLBACK RunScript(HWND, UINT, UINT_PTR, DWORD) {
  if (g_script == nullptr) return;
  Script& script = *g_script;
  if (script.dialog->m_hWnd == nullptr || !::IsWindowVisible(script.dialog->m_hWnd)) return;
  while (script.next < script.steps.size() && script.steps[script.next].until()) {
    script.steps[script.next].then();
    ++script.next;
  }
  if (script.next < script.steps.size() && std::chrono::steady_clock::now() > script.deadline) {
    ADD_FAILURE() << "waited " << brisko::test::kWaitCeiling.count() << " s for "
                  << script.steps[script.next].what;
    script.next = script.steps.size();
    script.dialog->EndDialog(-1);
  }
}

std::string LabelText(HWND dialog) {
  char text[64] = {};
  ::GetDlgItemTextA(dialog, IDC_DISCID, text, sizeof text);
  return text;
}

// The notice Windows broadcasts for media in the drives of `units`.
void SendNotice(HWND dialog, WPARAM event, DWORD units, WORD flags = DBTF_MEDIA) {
  DEV_BROADCAST_VOLUME volume{};
  volume.dbcv_size = sizeof volume;
  volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
  volume.dbcv_unitmask = units;
  volume.dbcv_flags = flags;
  ::SendMessageW(dialog, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
}

constexpr DWORD kUnitD = 1u << ('D' - 'A');
constexpr DWORD kUnitE = 1u << ('E' - 'A');

TEST(BriskoDlgOnWindows, TheSystemsNoticeOfADiscReadsItAgainAndAHeldReadLeavesTheWindowAnswering) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  ::InitCommonControlsEx(&controls);
  theApp.m_pMainWnd = nullptr;
  brisko::test::TocFileDir dir;
  const std::string d = dir.Write("d.toc", kSampleToc);
  ::SetEnvironmentVariableA("BRISKO_DRIVES", ("D=" + d).c_str());
  ::SetEnvironmentVariableA("BRISKO_SERVERS", "127.0.0.1:1");
  brisko::platform::SetDiscWatchIntervalForTest(24 * 60 * 60 * 1000);
  brisko::test::HeldDrive held{d};

  CBriskoDlg dlg;
  Script script;
  auto dialog = [&] { return dlg.m_hWnd; };
  script.steps = {
      {"the first disc ID", [&] { return LabelText(dialog()) == "1a033903"; },
       [&] {
         dir.Write("d.toc", kTwoTrackToc);
         // Sent, the notice is handled before SendMessage returns: a read
         // starts, or it does not.
         SendNotice(dialog(), DBT_DEVICEARRIVAL, kUnitE);
         EXPECT_FALSE(dlg.IsReadingDiscId()) << "a disc in E: is no news for D:";
         SendNotice(dialog(), DBT_DEVICEARRIVAL, kUnitD, 0);
         EXPECT_FALSE(dlg.IsReadingDiscId()) << "a new volume is no disc";
         SendNotice(dialog(), DBT_DEVICEQUERYREMOVE, kUnitD);
         EXPECT_FALSE(dlg.IsReadingDiscId()) << "a removal asked is no removal";
         SendNotice(dialog(), DBT_DEVICEARRIVAL, kUnitD | kUnitE);
         EXPECT_TRUE(dlg.IsReadingDiscId()) << "a disc in D:";
       }},
      {"the disc ID after the notice", [&] { return LabelText(dialog()) == "04018e02"; },
       [&] {
         dir.Write("d.toc", kOneTrackToc);
         held.Hold(true);
         SendNotice(dialog(), DBT_DEVICEREMOVECOMPLETE, kUnitD);
       }},
      {"the read to wait", [&] { return held.Waiting() == 1; },
       [&] {
         // This runs inside the window's own loop, with the read held.
         EXPECT_TRUE(dlg.IsReadingDiscId());
         EXPECT_EQ(LabelText(dialog()), "04018e02");
         held.Hold(false);
       }},
      {"the disc ID after the held read", [&] { return LabelText(dialog()) == "02010801"; },
       [&] {
         held.Hold(true);
         SendNotice(dialog(), DBT_DEVICEARRIVAL, kUnitD);
       }},
      {"the last read to wait", [&] { return held.Waiting() == 1; },
       [&] { ::PostMessageW(dialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }},
  };
  script.deadline = std::chrono::steady_clock::now() + brisko::test::kWaitCeiling;
  script.dialog = &dlg;
  g_script = &script;
  // A timer of the thread: its ticks come through the dialog's modal loop.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, &RunScript);
  ASSERT_NE(timer, 0u);
  const INT_PTR result = dlg.DoModal();
  ::KillTimer(nullptr, timer);
  g_script = nullptr;
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(script.next, script.steps.size());
  EXPECT_EQ(held.Waiting(), 1) << "the window closed with the read still held";
  held.Hold(false);
  brisko::platform::SetDiscWatchIntervalForTest(0);
}

} // namespace

#endif // _WIN32
