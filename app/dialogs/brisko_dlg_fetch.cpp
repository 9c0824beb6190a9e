//===- app/dialogs/brisko_dlg_fetch.cpp - The title lookup of the main dialog -----===//
//
// OnFetch, run by the button "取得" and the Enter key: asks the CDDB servers
// in turn about the disc in the selected drive and shows the first entry
// found as text, or the failure text with each server's reason. Of several
// matches the user chooses one; with Shift the cache is passed over. The
// servers are asked on a thread of the lookup's own; meanwhile the window
// shows a progress text, keeps responding and can be closed, which abandons
// the lookup. The system menu's MusicBrainz submission reads the disc on
// a thread of its own too, and opens the browser once the disc is read.
//
//===----------------------------------------------------------------------===//
#include <cstdint>
#include <optional>
#include <string>

#include "app/dialogs/brisko_dlg.h"
#include "lookup/choice_text.h"
#include "lookup/title_lookup.h"
#include "app/command_line/disc_submission.h"
#include "app/command_line/drive_failure_text.h"
#include "app/command_line/url_opener.h"

void CBriskoDlg::OnFetch() {
  // Shift with the click or the Enter key: past the cache, as the system
  // menu's 再取得 does.
  StartLookup(::GetKeyState(VK_SHIFT) < 0);
}

void CBriskoDlg::StartLookup(bool refresh) {
  // One lookup at a time, however IDOK arrives while one runs, and none
  // while the submission reads the disc.
  if (m_lookup || m_submission.Waiting()) return;
  UpdateData(TRUE);
  m_resultText = LookupFailureText();

  // With no valid selection every attempt ends after its status command.
  const LRESULT index = m_driveCombo.SendMessage(CB_GETCURSEL, 0, 0);
  std::optional<std::string> drive;
  if (index >= 0 && static_cast<std::size_t>(index) < m_drives.size())
    drive = m_drives[static_cast<std::size_t>(index)];

  // The servers are asked on a thread of the lookup's own, which works on
  // copies of the config and the drive path; OnLookupDone, run from the
  // message it posts at its end, takes the outcome.
  // Of several matches the user picks one, in a chooser the lookup's
  // thread asks for through WM_CHOOSE_CANDIDATE.
  m_chooser = std::make_shared<CWindowChooser>(m_hWnd, WM_CHOOSE_CANDIDATE);
  m_chooser->SetListEverything(refresh);
  m_lookup = std::make_unique<CLookupWorker>(m_lookupConfig, std::move(drive), m_hWnd,
                                             WM_LOOKUP_DONE, m_chooser, refresh, WM_LOOKUP_PROGRESS);
  DisableForLookup();
  SetDlgItemText(IDC_RESULT, LookupProgressText());
  // Busy over the window while the sources are asked; it still answers.
  BeginWaitCursor();
}

LRESULT CBriskoDlg::OnLookupProgress(WPARAM, LPARAM) {
  // A message that comes after the end (or after a cancel) changes nothing.
  if (!m_lookup) return 0;
  const std::string source = m_lookup->Asking();
  if (!source.empty()) SetDlgItemText(IDC_RESULT, LookupProgressText(source));
  return 0;
}

LRESULT CBriskoDlg::OnChooseCandidate(WPARAM, LPARAM) {
  // A copy: closing the window inside the chooser's own event loop drops
  // the dialog's, and the chooser must outlive Serve.
  const std::shared_ptr<CWindowChooser> chooser = m_chooser;
  if (chooser) chooser->Serve(this);
  return 0;
}

LRESULT CBriskoDlg::OnLookupDone(WPARAM, LPARAM) {
  if (!m_lookup) return 0;
  const LookupReport report = m_lookup->Report();
  m_entryPage.clear();
  m_cddbEntry.reset();
  if (m_lookup->Found() && !report.attempts.empty()) {
    m_resultText = ResultText(m_lookup->Entry());
    const LookupReport::Attempt& found = report.attempts.back();
    m_entryPage = found.outcome.page;
    // A CDDB server's entry can seed a new release on MusicBrainz.
    for (const CCddbServer& server : m_lookupConfig.servers)
      if (found.source == server.m_host) m_cddbEntry = m_lookup->Entry();
  } else if (m_lookup->Found()) {
    m_resultText = ResultText(m_lookup->Entry());
  }
  else if (NotChosen(report))
    m_resultText = NoChoiceText(); // the user's own choice: no failure
  else
    m_resultText = LookupFailureText(report);
  // The page's item comes with the first entry that has one.
  if (!m_entryPage.empty() && !m_openPageItemAdded) {
    std::string strOpenMenu;
    LoadString(IDS_OPEN_PAGE, strOpenMenu);
    if (CMenu* pSysMenu = GetSystemMenu(FALSE); pSysMenu != nullptr && !strOpenMenu.empty()) {
      pSysMenu->AppendMenu(MF_STRING, IDM_OPEN_PAGE, strOpenMenu);
      m_openPageItemAdded = true;
    }
  }
  m_lookup.reset(); // its thread has posted this as its last act: the wait is short
  m_chooser.reset();
  EndWaitCursor();
  RestoreAfterLookup();
  UpdateData(FALSE);
  // A disc change that came meanwhile refreshes the label now.
  if (m_discChangePending) {
    m_discChangePending = FALSE;
    RefreshDiscId();
  }
  return 0;
}

void CBriskoDlg::SubmitDisc() {
  // One at a time, and never with a lookup: a second choice of the item
  // while the disc is read finds it being read (the drive would only queue
  // a second read behind the first), and the lookup's controls are
  // disabled meanwhile, as for a lookup, which the submission waits for.
  if (m_lookup || m_submission.Waiting()) return;
  const LRESULT index = m_driveCombo.SendMessage(CB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<std::size_t>(index) >= m_drives.size()) return;
  // The disc is read (its TOC, then its CD-Text, MCN and ISRCs: subchannel
  // reads that take seconds on a real drive) on a thread of the read's
  // own, from copies of the drive's name, the service and the entry shown.
  m_submission.Start(m_hWnd, [drive = m_drives[static_cast<std::size_t>(index)],
                              baseUrl = m_lookupConfig.musicBrainz.url, known = m_cddbEntry] {
    SubmissionOutcome outcome;
    CDisc disc;
    std::int32_t lastError = 0;
    if (!ReadDisc(drive.c_str(), disc, lastError))
      outcome.error = TocReadFailure(drive, lastError).text;
    else
      outcome.prepared = PrepareDiscSubmission(drive.c_str(), disc, baseUrl, known ? &*known : nullptr,
                                               outcome.submission, outcome.error);
    return outcome;
  });
  DisableForLookup();
  // Busy over the window while the disc is read; it still answers.
  BeginWaitCursor();
}

LRESULT CBriskoDlg::OnSubmissionReady(WPARAM wParam, LPARAM) {
  // The read of a window closed since shows nothing.
  std::optional<SubmissionOutcome> outcome = m_submission.Take(wParam);
  if (!outcome) return 0;
  EndWaitCursor();
  RestoreAfterLookup();
  std::string error = outcome->error;
  if (outcome->prepared && OpenInBrowser(outcome->submission.target, error)) return 0;
  // What went wrong, where the answers are shown.
  m_resultText = "MusicBrainz: " + error;
  UpdateData(FALSE);
  return 0;
}

void CBriskoDlg::OpenEntryPage() {
  std::string error;
  if (m_entryPage.empty() || OpenInBrowser(m_entryPage, error)) return;
  m_resultText = "MusicBrainz: " + error;
  UpdateData(FALSE);
}

void CBriskoDlg::DisableForLookup() {
  // A disabled control cannot keep the focus. Left to itself it would pass
  // to the next button, 閉じる, where a second Enter would close the window;
  // the result box takes it instead: Enter there only breaks a line, Escape
  // still closes, and once the answer is there it can be copied at once.
  const int ids[] = {IDOK, IDC_REFRESH, IDC_DRIVES};
  m_focusBeforeLookup = ::GetFocus();
  bool focusInDisabled = m_focusBeforeLookup == nullptr;
  // A control's own child counts as the control: the drive list's edit
  // field (a drop-down combo box's) has the focus when the drive list has.
  for (const int id : ids) {
    const HWND control = GetDlgItem(id);
    focusInDisabled = focusInDisabled || m_focusBeforeLookup == control || ::IsChild(control, m_focusBeforeLookup);
  }
  if (focusInDisabled) ::SetFocus(GetDlgItem(IDC_RESULT));

  m_disabledForLookup.clear();
  for (const int id : ids) m_disabledForLookup.emplace_back(id, ::EnableWindow(GetDlgItem(id), FALSE));
}

void CBriskoDlg::RestoreAfterLookup() {
  for (const auto& [id, wasDisabled] : m_disabledForLookup) ::EnableWindow(GetDlgItem(id), !wasDisabled);
  m_disabledForLookup.clear();
  // The focus stays where it went meanwhile (the user may be selecting text
  // in the result box); only a focus lost altogether goes back.
  if (::GetFocus() == nullptr && m_focusBeforeLookup != nullptr) ::SetFocus(m_focusBeforeLookup);
  m_focusBeforeLookup = nullptr;
}
