//===- app/dialogs/brisko_app.h - The application object -------------------*- C++ -*-===//
#pragma once

#include "platform/afx/afxwin.h"

// Runs the main dialog inside InitInstance, which returns FALSE on every path, so no message loop
// follows.
class CBriskoApp : public CWinApp {
public:
  CBriskoApp();

  BOOL InitInstance() override;
  int OnNoDisplay(const std::string& reason) override;

  DECLARE_MESSAGE_MAP()
};

extern CBriskoApp theApp;
