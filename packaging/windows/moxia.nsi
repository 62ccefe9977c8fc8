; The Windows installer. packaging/windows/package runs makensis with these defined:
;   VERSION        the program's version, e.g. 1.0.0
;   PROGRAM_FOLDER the finished program folder (deploy), whose files are installed
;   FILES          a folder holding install.nsh and uninstall.nsh, the lists of those files
;   OUTFILE        the installer to write
;   ICON           the program's icon, for the installer and the uninstaller
;   SIZE_KB        the installed size, shown in the list of installed programs
; The uninstaller removes the files and folders the installer made, by name, and nothing
; else: a folder still holding something the user put there is left in place.
; A 64-bit installer for a 64-bit program (and Wine on Debian runs no 32-bit one).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define APP_NAME "墨匣"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\moxia"
!define START_MENU_LINK "$SMPROGRAMS\${APP_NAME}.lnk"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
; A plain ASCII folder name: the program hands paths to the system in the local code page.
InstallDir "$PROGRAMFILES64\moxia"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=2052 "FileDescription" "${APP_NAME} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "moxia developers"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${PROGRAM_FOLDER}\license.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; For every user of the machine: the Start menu of all users.
Function .onInit
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

Section "${APP_NAME}"
    !include "${FILES}/install.nsh"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "${START_MENU_LINK}" "$INSTDIR\moxia.exe" "" "$INSTDIR\moxia.exe" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\moxia.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "moxia developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
    Delete "${START_MENU_LINK}"
    !include "${FILES}/uninstall.nsh"
    Delete "$INSTDIR\uninstall.exe"
    ; Only if empty: anything the user added keeps the folder.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
