//===- app/dialogs/brisko_dlg.h - The main dialog --------------------------*- C++ -*-===//
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lookup/lookup_config.h"
#include "app/command_line/disc_submission.h"
#include "app/dialogs/posted_job.h"
#include "app/dialogs/lookup_worker.h"
#include "app/resource.h"
#include "cddb/cddb_client.h"
#include "platform/afx/afxwin.h"
#include "platform/mci/disc_watch.h"

class CBriskoDlg : public CDialog {
public:
  enum { IDD = IDD_MAIN };

  explicit CBriskoDlg(CWnd* pParent = nullptr);

  // Members in this order: they are made in it and destroyed in reverse.
  HICON m_hIcon;
  DWORD m_discId = 0; // before the first successful refresh
  std::vector<std::string> m_drives;
  CCddbClient m_client;
  CComboBox m_driveCombo;
  CStatic m_discIdLabel;
  std::string m_resultText;
  // Where and how lookups ask: the settings read once when the dialog
  // opens; every lookup gets a copy.
  LookupConfig m_lookupConfig;
  // The drive to show first, as the command line names it ("D:",
  // "/dev/sr0", "cdda://sr0", a mount point); empty for the first drive.
  std::string m_driveName;

  // Posted by the lookup's thread when it has ended.
  static constexpr UINT WM_LOOKUP_DONE = WM_APP + 1;
  // Posted by the watch of the selected drive after its first look and
  // whenever its disc has changed; the WPARAM numbers the watch.
  static constexpr UINT WM_DISC_CHANGED = WM_APP + 2;
  // Posted by the lookup's thread when a source asks the user to choose
  // among several matches.
  static constexpr UINT WM_CHOOSE_CANDIDATE = WM_APP + 3;
  // Posted by the lookup's thread before it asks each source.
  static constexpr UINT WM_LOOKUP_PROGRESS = WM_APP + 4;
  // Posted by the read of the disc ID when it has ended; the WPARAM numbers the read.
  static constexpr UINT WM_DISC_ID_READ = WM_APP + 5;
  // Posted by the submission's read of the disc when it has ended; the
  // WPARAM numbers the read.
  static constexpr UINT WM_SUBMISSION_READY = WM_APP + 6;

  // Whether a lookup is running (its controls disabled, its progress shown).
  BOOL IsLookingUp() const { return m_lookup ? TRUE : FALSE; }
  // Whether a disc change waits for the running lookup's end.
  BOOL IsDiscChangePending() const { return m_discChangePending; }
  // Whether the disc ID label waits for news of the drive: the first look
  // of its watch, the read of its disc ID, or a change waiting for the
  // lookup's end.
  BOOL IsReadingDiscId() const {
    return m_awaitingFirstLook || m_discIdReader.Waiting() || m_discChangePending ? TRUE : FALSE;
  }
  // How many reads of a disc ID, the newest or superseded ones, have yet to end.
  std::size_t DiscIdReadsRunning() const { return m_discIdReader.Running(); }
  // Whether the MusicBrainz submission reads the disc (its controls
  // disabled, as for a lookup).
  BOOL IsPreparingSubmission() const { return m_submission.Waiting() ? TRUE : FALSE; }
  // How many submissions' reads, the newest or abandoned ones, have yet to end.
  std::size_t SubmissionReadsRunning() const { return m_submission.Running(); }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  // Starts reading the selected drive's disc ID; the label shows it when
  // the read's message comes (OnDiscIdRead).
  void RefreshDiscId();

  void OnSysCommand(UINT nID, LPARAM lParam);
  // The system menu's MusicBrainz items: the disc given to MusicBrainz
  // (as brisko --submit), the shown entry's page opened. The submission
  // reads the disc off the window's thread; OnSubmissionReady opens the
  // browser, or shows why not.
  void SubmitDisc();
  LRESULT OnSubmissionReady(WPARAM wParam, LPARAM lParam);
  void OpenEntryPage();
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnFetch();
  // The lookup of OnFetch; with `refresh` the cache is passed over and its
  // entry replaced by the answer (Shift+取得, the system menu's 再取得).
  void StartLookup(bool refresh);
  void OnRefresh();
  LRESULT OnLookupDone(WPARAM wParam, LPARAM lParam);
  LRESULT OnLookupProgress(WPARAM wParam, LPARAM lParam);
  LRESULT OnDiscChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnDiscIdRead(WPARAM wParam, LPARAM lParam);
  // The system's notice of a disc put in or taken out (Windows only).
  LRESULT OnDeviceChange(WPARAM wParam, LPARAM lParam);
  LRESULT OnChooseCandidate(WPARAM wParam, LPARAM lParam);
  void OnCancel() override;

private:
  void DisableForLookup();
  void RestoreAfterLookup();
  // Watches the selected drive unless its watch runs already; true when a
  // new watch was made, whose first look brings the read of the disc ID.
  bool WatchSelectedDrive();
  // Stops the running watch without waiting for it; it is kept until its
  // thread has ended, or the dialog object goes.
  void RetireDiscWatch();
  // A disc put in, changed or taken out: the label is read again, after
  // the running lookup's end if one runs.
  void OnDiscNotice();
  int FirstDriveIndex() const;

  // The running lookup; destroying it cancels it and waits for its thread.
  std::unique_ptr<CLookupWorker> m_lookup;
  // The chooser of the running lookup, shared with it.
  std::shared_ptr<CWindowChooser> m_chooser;
  // The MusicBrainz page of the entry shown; empty when it came from
  // elsewhere (or nothing is shown).
  std::string m_entryPage;
  bool m_openPageItemAdded = false;
  // The entry shown when a CDDB server gave it, for the submission's form.
  std::optional<CDiscEntry> m_cddbEntry;
  // A lookup abandoned by closing the window: cancelled at once, its
  // thread waited for when the dialog object goes, after the window.
  std::unique_ptr<CLookupWorker> m_abandonedLookup;
  // The controls a lookup disabled, each with whether it was disabled
  // before, and the control that had the focus.
  std::vector<std::pair<int, BOOL>> m_disabledForLookup;
  HWND m_focusBeforeLookup = nullptr;

  // The watch of the selected drive's disc, the drive it watches, its
  // number (in its messages: one of a watch stopped since is dropped),
  // whether its first look is yet to come, and whether a change came while
  // a lookup ran (the label follows after it). Stopped watches whose look
  // may still wait for a drive are kept until their threads have ended.
  std::unique_ptr<brisko::platform::DiscWatch> m_discWatch;
  std::vector<std::unique_ptr<brisko::platform::DiscWatch>> m_stoppedWatches;
  std::string m_watchedDrive;
  WPARAM m_watchNumber = 0;
  BOOL m_awaitingFirstLook = FALSE;
  BOOL m_discChangePending = FALSE;
  // What a read of the disc ID found: whether the drive gave one, and the ID.
  struct DiscIdRead {
    BOOL found = FALSE;
    DWORD id = 0;
  };
  // The reads of the disc ID (CCddbClient::GetDiscId: the drive's table of
  // contents, through MCI on Windows); the dialog object waits for them as
  // it goes.
  CPostedJob<DiscIdRead> m_discIdReader{WM_DISC_ID_READ};
  // What the submission's read of the disc found: what to open, else why not.
  struct SubmissionOutcome {
    bool prepared = false;
    DiscSubmission submission;
    std::string error;
  };
  // The submission's reads of the disc; the dialog object waits for them as it goes.
  CPostedJob<SubmissionOutcome> m_submission{WM_SUBMISSION_READY};

  DECLARE_MESSAGE_MAP()
};
