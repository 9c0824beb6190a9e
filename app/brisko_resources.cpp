//===- app/brisko_resources.cpp - Brisko's resource script ---------------===//
//
// The dialogs, strings, icon and version record of the program, as data.
// Positions and sizes are dialog units; styles are those a resource script
// gives each control (WS_CHILD and WS_VISIBLE implied).
//
//===----------------------------------------------------------------------===//
#include "app/resource.h"
#include "platform/afx/resources.h"

namespace {

#include "app/res/brisko.xpm"
#include "app/res/brisko_64.xpm"

// Dialog 100: the About box. It shows only the icon and OK; its text, the
// program's name and version and the copyright, is in statics of no size,
// heard and not shown. The version's static has no text here: the dialog
// puts it in from the version record.
const AfxDialogItem kAboutItems[] = {
    {WC_STATIC, nullptr, IDC_STATIC, 11, 17, 20, 20, SS_ICON, IDR_MAINFRAME},
    {WC_STATIC, nullptr, IDC_VERSION, 42, 14, 0, 0, SS_LEFT},
    {WC_STATIC, u8"Copyright (c) 2026 The Brisko developers", IDC_STATIC, 42, 26, 0, 0, SS_LEFT},
    {WC_BUTTON, u8"OK", IDOK, 178, 7, 50, 16, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
};

// Dialog 102: the main dialog. Template order is the tab order. Its
// margins are the chooser's, 7 dialog units. A static names the control
// that follows it (as screen readers take it on Windows): "ＣＤドライブ" the
// drive list, "ディスクＩＤ" the disc ID, and the result box its caption of
// no size, "結果", heard and not shown.
const AfxDialogItem kMainItems[] = {
    {WC_BUTTON, u8"取得", IDOK, 7, 27, 50, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {WC_BUTTON, u8"閉じる", IDCANCEL, 90, 208, 50, 16, BS_PUSHBUTTON | WS_TABSTOP},
    {WC_STATIC, u8"ＣＤドライブ", IDC_STATIC, 7, 13, 33, 8, SS_LEFT | WS_GROUP},
    {WC_COMBOBOX, u8"", IDC_DRIVES, 51, 11, 38, 115, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
    {WC_STATIC, u8"ディスクＩＤ", IDC_STATIC, 137, 13, 34, 8, SS_LEFT | WS_GROUP},
    {WC_STATIC, u8"IDC_DISCID", IDC_DISCID, 179, 13, 42, 8, SS_LEFT | WS_GROUP},
    {WC_STATIC, u8"結果", IDC_STATIC, 7, 46, 0, 0, SS_LEFT | WS_GROUP},
    {WC_EDIT, u8"", IDC_RESULT, 7, 46, 216, 158,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {WC_BUTTON, u8"更新", IDC_REFRESH, 91, 10, 32, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

// Dialog 103: the choice among several entries for one disc. The list first
// in the tab order, so that it has the focus and Up and Down move in it.
const AfxDialogItem kChooseItems[] = {
    {WC_STATIC, u8"このディスクには複数の候補があります。一つ選んでください。", IDC_STATIC, 7, 7, 246,
     8, SS_LEFT | WS_GROUP},
    {WC_LISTBOX, u8"", IDC_CANDIDATES, 7, 19, 246, 92,
     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP},
    {WC_BUTTON, u8"選択", IDOK, 149, 117, 50, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {WC_BUTTON, u8"キャンセル", IDCANCEL, 203, 117, 50, 16, BS_PUSHBUTTON | WS_TABSTOP},
};

constexpr DWORD kDialogStyle = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

const AfxDialogTemplate kDialogs[] = {
    {IDD_ABOUTBOX, kDialogStyle, 0, 0, 0, 235, 55, u8"バージョン情報 Brisko", 9, 0, 1, u8"MS UI Gothic",
     kAboutItems},
    {IDD_MAIN, kDialogStyle | WS_VISIBLE, WS_EX_APPWINDOW, 0, 0, 231, 233, u8"Brisko", 9, 400, 128,
     u8"ＭＳ Ｐゴシック", kMainItems},
    {IDD_CHOOSE, kDialogStyle, 0, 0, 0, 260, 140, u8"候補の選択", 9, 400, 128, u8"ＭＳ Ｐゴシック",
     kChooseItems},
};

const AfxStringResource kStrings[] = {
    {IDS_ABOUTBOX, u8"バージョン情報 Brisko(&A)..."},
    {IDS_REFETCH, u8"再取得（キャッシュを使わない）(&R)"},
    {IDS_SUBMIT, u8"MusicBrainz に登録(&M)…"},
    {IDS_OPEN_PAGE, u8"MusicBrainz で開く(&O)"},
};

const AfxIconResource kIcons[] = {
    {IDR_MAINFRAME, brisko_xpm, brisko_64_xpm},
};

// The version record. Its language is Japanese (1041) in code page 932.
const AfxVersionInfo kVersion = {
    {1, 0, 2, 1}, {1, 0, 2, 1}, 1041, 932, u8"Brisko", u8"Brisko", u8"Brisko",
};

const AfxResourceModule kModule = {kDialogs, kStrings, kIcons, &kVersion};

} // namespace

const AfxResourceModule& AfxGetResourceModule() { return kModule; }
