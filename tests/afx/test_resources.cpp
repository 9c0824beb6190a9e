//===- tests/afx/test_resources.cpp - Resources of the dialog layer's tests ===//
#include "tests/afx/test_resources.h"

namespace {

// An XPM image: the header gives width 2, height 2, two colours and one character per pixel, so
// two colour lines and two rows must follow. It draws red, blue over blue, red.
const char* const kIcon[] = {"2 2 2 1", "a c #FF0000", "b c #0000FF", "ab", "ba"};

// Enter in the edit box starts a new line instead of pressing OK, because of ES_WANTRETURN. The
// combo box's height counts its dropped-down list, so 22 + 80 = 102 may pass the dialog's height
// of 96.
const AfxDialogItem kItems[] = {
    {WC_BUTTON, u8"OK", IDOK, 4, 4, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {WC_BUTTON, u8"Cancel", IDCANCEL, 48, 4, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {WC_BUTTON, u8"Other", kOtherButton, 92, 4, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {WC_COMBOBOX, u8"", kCombo, 4, 22, 60, 80, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
    {WC_STATIC, u8"ラベル", kLabel, 70, 24, 60, 8, SS_LEFT},
    {WC_EDIT, u8"", kEdit, 4, 40, 128, 50,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
};

// A list box that notifies, one that does not, and the two buttons.
const AfxDialogItem kListItems[] = {
    {WC_LISTBOX, u8"", kList, 4, 4, 80, 40,
     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP},
    {WC_LISTBOX, u8"", kPlainList, 4, 48, 80, 24, LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {WC_BUTTON, u8"OK", IDOK, 90, 4, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {WC_BUTTON, u8"Cancel", IDCANCEL, 90, 22, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

// Positions and sizes are in dialog units, which scale with the font named here.
const AfxDialogTemplate kDialogs[] = {
    {kTestDialog, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 140, 96, u8"テスト", 9, 0, 1,
     u8"MS UI Gothic", kItems},
    {kListDialog, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 140, 80, u8"一覧", 9, 0, 1,
     u8"MS UI Gothic", kListItems},
};

// The last character, U+20BB7, takes four bytes in UTF-8 and a surrogate pair in UTF-16.
const AfxStringResource kStrings[] = {{kTestString, u8"文字列"}, {kWideString, u8"Sigrún Señor 한국어 𠮷"}};
const AfxIconResource kIcons[] = {{kTestIcon, kIcon}};

const AfxResourceModule kModule = {kDialogs, kStrings, kIcons, nullptr};

} // namespace

// The module has static storage, so the reference stays valid until the program ends.
const AfxResourceModule& AfxGetResourceModule() { return kModule; }
