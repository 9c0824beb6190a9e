//===- app/dialogs/brisko_dlg.cpp - The main dialog ------------------------------===//
//
// The drive list, the disc ID label and the About item of the system menu.
// The label follows the selected drive's disc by itself: a watch of the
// drive posts a message when a disc is put in, changed or taken out, and on
// Windows the system's own notice (WM_DEVICECHANGE) comes at once. Neither
// the watch's looks nor the read of the disc ID are taken on the window's
// thread: a drive spinning up never keeps the window waiting. The lookup
// behind the fetch button is in brisko_dlg_fetch.cpp.
//
//===----------------------------------------------------------------------===//
#include "app/dialogs/brisko_dlg.h"

#include <cstdio>
#include <optional>

#include "app/dialogs/about_dlg.h"
#include "app/console/console_output.h"
#include "lookup/shown_text.h"
#include "app/settings/settings_file.h"
#include "app/command_line/drive_argument.h"
#include "platform/mci/disc_notice.h"
#include "platform/mci/drive_map.h"

CBriskoDlg::CBriskoDlg(CWnd* pParent) : CDialog(CBriskoDlg::IDD, pParent) {
  m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

void CBriskoDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DRIVES, m_driveCombo);
  DDX_Control(pDX, IDC_DISCID, m_discIdLabel);
  DDX_Text(pDX, IDC_RESULT, m_resultText);
}

BEGIN_MESSAGE_MAP(CBriskoDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_BN_CLICKED(IDOK, &CBriskoDlg::OnFetch)
  ON_BN_CLICKED(IDC_REFRESH, &CBriskoDlg::OnRefresh)
  ON_CBN_SELCHANGE(IDC_DRIVES, &CBriskoDlg::OnRefresh)
  ON_MESSAGE(CBriskoDlg::WM_LOOKUP_DONE, &CBriskoDlg::OnLookupDone)
  ON_MESSAGE(CBriskoDlg::WM_LOOKUP_PROGRESS, &CBriskoDlg::OnLookupProgress)
  ON_MESSAGE(CBriskoDlg::WM_DISC_CHANGED, &CBriskoDlg::OnDiscChanged)
  ON_MESSAGE(CBriskoDlg::WM_DISC_ID_READ, &CBriskoDlg::OnDiscIdRead)
  ON_MESSAGE(CBriskoDlg::WM_SUBMISSION_READY, &CBriskoDlg::OnSubmissionReady)
  ON_MESSAGE(WM_DEVICECHANGE, &CBriskoDlg::OnDeviceChange)
  ON_MESSAGE(CBriskoDlg::WM_CHOOSE_CANDIDATE, &CBriskoDlg::OnChooseCandidate)
END_MESSAGE_MAP()

BOOL CBriskoDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  static_assert((IDM_ABOUTBOX & 0xFFF0) == IDM_ABOUTBOX);
  static_assert((IDM_REFETCH & 0xFFF0) == IDM_REFETCH);
  static_assert((IDM_SUBMIT & 0xFFF0) == IDM_SUBMIT);
  static_assert((IDM_OPEN_PAGE & 0xFFF0) == IDM_OPEN_PAGE);
  CMenu* pSysMenu = GetSystemMenu(FALSE);
  if (pSysMenu != nullptr) {
    // The lookup past the cache (as Shift+取得), then, last, the About item.
    std::string strRefetchMenu;
    LoadString(IDS_REFETCH, strRefetchMenu);
    if (!strRefetchMenu.empty()) {
      pSysMenu->AppendMenu(MF_SEPARATOR);
      pSysMenu->AppendMenu(MF_STRING, IDM_REFETCH, strRefetchMenu);
    }
    std::string strSubmitMenu;
    LoadString(IDS_SUBMIT, strSubmitMenu);
    if (!strSubmitMenu.empty()) pSysMenu->AppendMenu(MF_STRING, IDM_SUBMIT, strSubmitMenu);
    std::string strAboutMenu;
    LoadString(IDS_ABOUTBOX, strAboutMenu);
    if (!strAboutMenu.empty()) {
      pSysMenu->AppendMenu(MF_SEPARATOR);
      pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
    }
  }

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  m_lookupConfig = LoadLookupConfig(CConsoleStreams().Err());

  m_client.ListCdDrives(m_drives);
  for (const std::string& drive : m_drives) m_driveCombo.AddString(drive);
  m_driveCombo.SetCurSel(FirstDriveIndex());
  // The label is read after the watch's first look, so that a disc
  // changed between the two shows as a change.
  OnRefresh();

  return TRUE;
}

int CBriskoDlg::FirstDriveIndex() const {
  if (m_driveName.empty()) return 0;
  const char letter = WindowDriveLetter(m_driveName);
  for (std::size_t i = 0; letter != 0 && i < m_drives.size(); ++i)
    if (m_drives[i] == std::string{letter, ':'}) return static_cast<int>(i);
  // Not a drive of ours: the window opens as it would without a name.
  if (const char named = SpelledDriveLetter(m_driveName); named != 0)
    WriteConsoleText(stderr, std::string("brisko: no drive ") + named + ": (the window opens as usual)\n");
  else
    WriteConsoleText(stderr, "brisko: \"" + ShownText(m_driveName) +
                                 "\" names no CD drive (the window opens as usual)\n");
  return 0;
}

void CBriskoDlg::RefreshDiscId() {
  if (m_drives.empty()) return;
  const int index = m_driveCombo.GetCurSel();
  // With entries but no selection there is no drive to read: "No Disc".
  if (index < 0 || static_cast<std::size_t>(index) >= m_drives.size()) {
    m_discIdReader.Abandon();
    m_discIdLabel.SetWindowText("No Disc");
    return;
  }
  // The read has its own client and its own copy of the drive's name.
  m_discIdReader.Start(m_hWnd, [drive = m_drives[static_cast<std::size_t>(index)]] {
    DiscIdRead read;
    read.found = CCddbClient{}.GetDiscId(read.id, drive.c_str());
    return read;
  });
}

LRESULT CBriskoDlg::OnDiscIdRead(WPARAM wParam, LPARAM) {
  // A read superseded by a newer one, or of a drive left since, shows nothing.
  const std::optional<DiscIdRead> read = m_discIdReader.Take(wParam);
  if (!read) return 0;
  std::string text = "No Disc";
  if (read->found) {
    m_discId = read->id;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(m_discId));
    text = hex;
  }
  m_discIdLabel.SetWindowText(text);
  return 0;
}

void CBriskoDlg::OnRefresh() {
  // A new drive's first look comes before its label is read.
  if (!WatchSelectedDrive()) RefreshDiscId();
}

bool CBriskoDlg::WatchSelectedDrive() {
  const int index = m_driveCombo.GetCurSel();
  const std::string root = index >= 0 && static_cast<std::size_t>(index) < m_drives.size()
                               ? m_drives[static_cast<std::size_t>(index)]
                               : std::string();
  if (m_discWatch && root == m_watchedDrive) return false;
  RetireDiscWatch();
  // What is still to come of the drive left is not shown.
  m_discIdReader.Abandon();
  m_watchedDrive = root;
  if (root.empty()) return false;
  const HWND hwnd = m_hWnd;
  const WPARAM number = m_watchNumber;
  m_discWatch = std::make_unique<brisko::platform::DiscWatch>(
      root, [hwnd, number] { ::PostMessage(hwnd, WM_DISC_CHANGED, number, 0); });
  m_awaitingFirstLook = TRUE;
  // Until the new drive's disc ID comes, the label shows none.
  m_discIdLabel.SetWindowText("");
  return true;
}

void CBriskoDlg::RetireDiscWatch() {
  std::erase_if(m_stoppedWatches, [](const auto& watch) { return watch->Ended(); });
  if (m_discWatch) {
    m_discWatch->Stop();
    m_stoppedWatches.push_back(std::move(m_discWatch));
  }
  ++m_watchNumber;
  m_awaitingFirstLook = FALSE;
}

LRESULT CBriskoDlg::OnDiscChanged(WPARAM wParam, LPARAM) {
  if (wParam != m_watchNumber) return 0; // from a watch stopped since
  m_awaitingFirstLook = FALSE;
  OnDiscNotice();
  return 0;
}

LRESULT CBriskoDlg::OnDeviceChange(WPARAM wParam, LPARAM lParam) {
  const char letter = brisko::platform::DriveLetterFromRoot(m_watchedDrive.c_str());
  if (letter != 0 && brisko::platform::IsDiscNoticeFor(letter, wParam, lParam)) OnDiscNotice();
  return TRUE;
}

void CBriskoDlg::OnDiscNotice() {
  // Never while a lookup runs: the refresh waits for its end.
  if (m_lookup) {
    m_discChangePending = TRUE;
    return;
  }
  RefreshDiscId();
}

void CBriskoDlg::OnCancel() {
  // Closing abandons a running lookup (its socket calls are woken), stops
  // the drive's watch and abandons a read of its disc ID and a
  // submission's read of the disc, without waiting for any: the window
  // goes at once. Their threads are waited for when the
  // dialog object goes; a name lookup inside the system resolver, or a
  // drive spinning up, then delays only the program's end.
  // The busy pointer of either ends with the window.
  if (m_lookup) {
    m_lookup->Cancel();
    EndWaitCursor();
  }
  m_abandonedLookup = std::move(m_lookup);
  m_chooser.reset();
  RetireDiscWatch();
  m_discIdReader.Abandon();
  if (m_submission.Waiting()) {
    m_submission.Abandon();
    EndWaitCursor();
  }
  m_watchedDrive.clear();
  m_discChangePending = FALSE;
  m_disabledForLookup.clear();
  m_focusBeforeLookup = nullptr;
  CDialog::OnCancel();
}

void CBriskoDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg dlgAbout;
    dlgAbout.DoModal();
  } else if ((nID & 0xFFF0) == IDM_REFETCH) {
    StartLookup(true);
  } else if ((nID & 0xFFF0) == IDM_SUBMIT) {
    SubmitDisc();
  } else if ((nID & 0xFFF0) == IDM_OPEN_PAGE) {
    OpenEntryPage();
  } else {
    CDialog::OnSysCommand(nID, lParam);
  }
}

// Paints the icon while the dialog is minimised; the rest is the framework's.
void CBriskoDlg::OnPaint() {
  if (IsIconic()) {
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;

    dc.DrawIcon(x, y, m_hIcon);
  } else {
    CDialog::OnPaint();
  }
}

HCURSOR CBriskoDlg::OnQueryDragIcon() { return m_hIcon; }
