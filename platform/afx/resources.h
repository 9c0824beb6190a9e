//===- platform/afx/resources.h - Resources as data --------------*- C++ -*-===//
//
// Stand-in for a program's compiled resource script: dialog templates,
// string table, icons and version record, kept as plain data that the
// application defines (AfxGetResourceModule). As on the original platform,
// resource texts are Unicode (UTF-8 here); LoadString hands them to the
// program in UTF-8, the encoding of every text that crosses the dialog
// layer, and dialogs show them as they are.
//
// On Windows the executable carries the same resources compiled from a
// resource script that is written from this data at build time
// (tools/rc_writer.cpp); LoadString, LoadIcon and the version text read
// those, and the table itself is not consulted at run time.
// Coordinates and sizes of templates are dialog units (see dialog_units.h).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <span>
#include <string>

#include "platform/afx/afx_types.h"

// One control of a dialog template (DLGITEMTEMPLATE with its class and title).
struct AfxDialogItem {
  const char* windowClass; // WC_BUTTON, WC_EDIT, WC_STATIC, WC_COMBOBOX, WC_LISTBOX
  const char8_t* text;     // title; nullptr when titleResource names a resource
  int id;
  short x, y, cx, cy;
  DWORD style; // WS_CHILD and WS_VISIBLE are implied, as a resource script implies them
  UINT titleResource = 0; // an icon id for SS_ICON statics
};

// A dialog template (DLGTEMPLATE with DS_SETFONT's font record and its items).
struct AfxDialogTemplate {
  UINT id;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
  const char8_t* caption;
  WORD pointSize;
  WORD weight; // 0: the default weight
  BYTE charSet;
  const char8_t* typeFace;
  std::span<const AfxDialogItem> items;
};

struct AfxStringResource {
  UINT id;
  const char8_t* text;
};

// An icon resource: one image as XPM data.
struct AfxIconResource {
  UINT id;
  const char* const* xpm;
};

// The facts of a version record (VS_VERSIONINFO).
struct AfxVersionInfo {
  WORD fileVersion[4];
  WORD productVersion[4];
  WORD language;
  WORD codePage;
  const char8_t* fileDescription;
  const char8_t* productName;
  const char8_t* comments;
};

struct AfxResourceModule {
  std::span<const AfxDialogTemplate> dialogs;
  std::span<const AfxStringResource> strings;
  std::span<const AfxIconResource> icons;
  const AfxVersionInfo* version;
};

// The program's own resources. Defined by the application, as its resource
// script is linked into its executable on the original platform. On Windows
// only the resource script writer reads it.
const AfxResourceModule& AfxGetResourceModule();

// The product version of the module's version record as text ("1.0.2.1"),
// as VerQueryValue gives its numbers; empty when the module has no record.
std::string AfxProductVersionText();

#ifndef _WIN32
// FindResource for a dialog template; nullptr when the module has none with `id`.
const AfxDialogTemplate* AfxFindDialogTemplate(UINT id);
#endif

// LoadString (ANSI): string `id` in the ANSI code page; FALSE and an empty
// text when the table has no such string.
BOOL LoadString(UINT id, std::string& text);

// LoadIcon: icon `id` of the program's resources; nullptr when it has none.
// The icon lives as long as the program, as a shared resource icon does.
HICON LoadIcon(UINT id);

#ifndef _WIN32
// GetSystemMetrics: only SM_CXICON and SM_CYICON (32); others are reported and give 0.
int GetSystemMetrics(int index);

// DrawIcon: draws `icon` at its own size with its top left corner at x, y.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
#endif // _WIN32
