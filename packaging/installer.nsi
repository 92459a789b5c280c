; The Windows installer: puts the VST3 bundle into the common VST3 folder, where every host looks,
; the manual beside the uninstaller with a Start menu entry, and registers the uninstaller under
; Add/Remove Programs. Built by scripts/package.sh, which defines VERSION, BUNDLE (the built
; "Vostrande Vexil.vst3" folder), LICENSE, MANUAL (the manual's path without .html or .pdf), ICON
; and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Vostrande Vexil"
!define PUBLISHER "Vostrande Audio"
!define WEBSITE "https://vostrande.audio"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VostrandeVexil"
!define BUNDLE_NAME "Vostrande Vexil.vst3"
!define MANUAL_NAME "vostrande-vexil-manual"
!define MANUAL_SHORTCUT "Vostrande Vexil Manual.lnk"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; The uninstaller, the licence and the manual live here; the plug-in itself goes where hosts look
; for it.
InstallDir "$PROGRAMFILES64\${PUBLISHER}\${PRODUCT}"
RequestExecutionLevel admin
BrandingText "${PUBLISHER}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "GNU General Public License version 3"

!include "MUI2.nsh"
!define MUI_ABORTWARNING
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_LICENSEPAGE_TEXT_TOP "${PRODUCT} is free software; you may use, share and change it under these terms."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "The plug-in is installed into $COMMONFILES64\VST3."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\${MANUAL_NAME}.html"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the manual"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "${PRODUCT}"
    SetRegView 64
    ; The Start menu entry is for every user, as the plug-in is.
    SetShellVarContext all
    ; A bundle left by an earlier version is replaced whole, so no stale file stays inside it.
    RMDir /r "$COMMONFILES64\VST3\${BUNDLE_NAME}"
    SetOutPath "$COMMONFILES64\VST3\${BUNDLE_NAME}"
    File /r "${BUNDLE}\*"

    SetOutPath "$INSTDIR"
    File "/oname=LICENSE.txt" "${LICENSE}"
    File "${MANUAL}.html"
    File "${MANUAL}.pdf"
    CreateShortcut "$SMPROGRAMS\${MANUAL_SHORTCUT}" "$INSTDIR\${MANUAL_NAME}.html"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    SectionGetSize 0 $0
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${WEBSITE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$COMMONFILES64\VST3\${BUNDLE_NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetRegView 64
    SetShellVarContext all
    RMDir /r "$COMMONFILES64\VST3\${BUNDLE_NAME}"
    ; The common folder goes only when nothing else is in it.
    RMDir "$COMMONFILES64\VST3"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$SMPROGRAMS\${MANUAL_SHORTCUT}"
    Delete "$INSTDIR\${MANUAL_NAME}.html"
    Delete "$INSTDIR\${MANUAL_NAME}.pdf"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\${PUBLISHER}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
