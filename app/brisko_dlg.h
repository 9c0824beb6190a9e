//===- app/brisko_dlg.h - The main dialog --------------------------*- C++ -*-===//
#pragma once

#include <string>
#include <vector>

#include "app/lookup_config.h"
#include "app/resource.h"
#include "cddb/cddb_client.h"
#include "platform/afx/afxwin.h"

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

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  void RefreshDiscId();

  void OnSysCommand(UINT nID, LPARAM lParam);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnFetch();
  void OnRefresh();

  DECLARE_MESSAGE_MAP()
};
