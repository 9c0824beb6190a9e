//===- app/dialogs/about_dlg.h - The About box -----------------------------*- C++ -*-===//
#pragma once

#include "app/resource.h"
#include "platform/afx/afxwin.h"

// Shows a modal box whose version text is set in OnInitDialog, after the base class's own set-up.
class CAboutDlg : public CDialog {
public:
  enum { IDD = IDD_ABOUTBOX };

  CAboutDlg();

protected:
  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()
};
