; The Windows installer of Brisko (NSIS 3). scripts/package-windows builds it:
;
;   makensis -DVERSION=1.0.2.1 -DEXE=path\to\brisko.exe -DCOM=path\to\brisko.com
;            -DICON=brisko.ico -DLICENSE_FILE=LICENSE.txt -DREADME_FILE=README.txt
;            -DOUTFILE=brisko-1.0.2.1-win64-setup.exe brisko.nsi
;
; VERSION is the project's version (four numbers, as the version record of a
; Windows file wants them); EXE the stripped window program, COM the console
; program beside it; ICON the program's icon, the installer's and the
; uninstaller's too; LICENSE_FILE and README_FILE the texts installed beside
; it, with Windows line ends.
;
; A standard user installs for themselves alone, without an administrator:
; into %LOCALAPPDATA%\Programs\Brisko, a shortcut in their own Start menu,
; the uninstaller registered under HKCU. An administrator installs for every
; user by default (Program Files, the common Start menu, HKLM), or for
; themselves; the page before the folder's offers both, and /AllUsers or
; /CurrentUser say it on the command line. The installer asks for the
; highest rights its user has: none more for a standard user. /S installs
; and uninstalls without a window; /D=FOLDER (last on the command line)
; installs elsewhere. Uninstalling asks whether to remove the user's
; settings (%APPDATA%\brisko) and cache (%LOCALAPPDATA%\brisko); /S keeps
; them, /S /RemoveSettings removes them.

; A 64-bit installer for a 64-bit program: it needs no WOW64 layer (nor
; a 32-bit Wine) and sees Program Files and the registry as the program does.
Target amd64-unicode
Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef VERSION | EXE | COM | ICON | LICENSE_FILE | README_FILE | OUTFILE
  !error "Give VERSION, EXE, COM, ICON, LICENSE_FILE, README_FILE and OUTFILE with -D (see the head of this file)"
!endif

!define PRODUCT "Brisko"
!define PUBLISHER "The Brisko developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brisko"
; The installer's language, remembered for the uninstaller.
!define LANGUAGE_KEY "Software\Brisko"

; For every user or for one: MultiUser.nsh sets $INSTDIR, the shell folders
; and SHCTX (HKLM or HKCU) for the mode; a folder and a mode chosen at an
; earlier installation are offered again.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

!define MUI_ABORTWARNING
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_LANGDLL_REGISTRY_ROOT SHCTX
!define MUI_LANGDLL_REGISTRY_KEY "${LANGUAGE_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "Installer Language"
; The program starts as the user who sits there, never with the rights an
; installation for every user was given (an administrator's settings and
; cache): through Explorer, which runs as that user.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartAsUser
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; English first: it is the language of a system whose own NSIS has none.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_RESERVEFILE_LANGDLL

LangString ShortcutComment ${LANG_ENGLISH} "Names the audio CD in a drive"
LangString ShortcutComment ${LANG_JAPANESE} "ドライブの音楽 CD のタイトルを調べます"
LangString RemoveSettings ${LANG_ENGLISH} "Also remove your Brisko settings and the cache of titles?"
LangString RemoveSettings ${LANG_JAPANESE} "Brisko の設定とタイトルのキャッシュも削除しますか?"

Function .onInit
  ; Said outright, though a 64-bit installer has these views already.
  SetRegView 64
  !insertmacro MULTIUSER_INIT
  !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Function un.onInit
  SetRegView 64
  !insertmacro MULTIUSER_UNINIT
  !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

Function StartAsUser
  ${If} $MultiUser.InstallMode == "AllUsers"
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\brisko.exe"'
  ${Else}
    Exec '"$INSTDIR\brisko.exe"'
  ${EndIf}
FunctionEnd

Section "Brisko" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "/oname=brisko.exe" "${EXE}"
  File "/oname=brisko.com" "${COM}"
  File "/oname=LICENSE.txt" "${LICENSE_FILE}"
  File "/oname=README.txt" "${README_FILE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Directly in the Start menu: one program needs no folder of its own.
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\brisko.exe" "" \
    "$INSTDIR\brisko.exe" 0 SW_SHOWNORMAL "" "$(ShortcutComment)"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brisko.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S /$MultiUser.InstallMode'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as Add/Remove Programs reads it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  ; Only what the installer put there: a folder the user filled stays.
  Delete "$INSTDIR\brisko.exe"
  Delete "$INSTDIR\brisko.com"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "${LANGUAGE_KEY}"

  ; The settings and the cache are the user's: asked for (No by default),
  ; kept by /S unless /RemoveSettings says otherwise. Those of the user who
  ; uninstalls, also after an installation for every user.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/RemoveSettings" $1
  ${If} ${Errors}
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "$(RemoveSettings)" /SD IDNO IDNO keep
  ${EndIf}
  SetShellVarContext current
  RMDir /r "$APPDATA\brisko"
  RMDir /r "$LOCALAPPDATA\brisko"
  keep:
SectionEnd
