//===- tests/afx/test_resources.h - Ids of the dialog layer's tests -*- C++ -*-===//
#pragma once

#include "platform/afx/resources.h"

inline constexpr UINT kTestDialog = 1;
inline constexpr UINT kTestString = 7;
// A string with characters no ANSI code page of the tests holds whole.
inline constexpr UINT kWideString = 8;
inline constexpr UINT kTestIcon = 5;
// Control ids share one number space with IDOK (1) and IDCANCEL (2) inside a dialog, so these
// start above them; dialog ids are separate.
inline constexpr int kOtherButton = 10;
inline constexpr int kCombo = 20;
inline constexpr int kLabel = 30;
inline constexpr int kEdit = 40;
inline constexpr UINT kListDialog = 2;
inline constexpr int kList = 50;
inline constexpr int kPlainList = 60;
