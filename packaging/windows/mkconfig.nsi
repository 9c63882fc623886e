; Installer of mkconfig for Windows. Built by scripts/build-windows.sh:
;   makensis -DVERSION=x.y.z -DICON=<.ico> -DFILES=<list> -DOUTFILE=<setup.exe>
; FILES is an include file of the installed files (generated from the staged copy), so that the
; uninstaller removes exactly those and leaves whatever else is in the folder.
; A 64-bit installer: it runs where only 64-bit Windows programs do (Wine without WoW64).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"

Name "mkconfig ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\mkconfig"
InstallDirRegKey HKLM "Software\mkconfig" "InstallDir"
RequestExecutionLevel admin
BrandingText "mkconfig ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\mkconfig.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString ShortcutProgram ${LANG_ENGLISH} "MK configuration"
LangString ShortcutProgram ${LANG_RUSSIAN} "Настройка МК"
LangString ShortcutUninstall ${LANG_ENGLISH} "Uninstall mkconfig"
LangString ShortcutUninstall ${LANG_RUSSIAN} "Удалить mkconfig"
LangString FileType ${LANG_ENGLISH} "MK settings file"
LangString FileType ${LANG_RUSSIAN} "Файл настроек МК"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\mkconfig"
!define PROGID "mkconfig.trvs"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "mkconfig"
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\mkconfig"
  CreateShortCut "$SMPROGRAMS\mkconfig\$(ShortcutProgram).lnk" "$INSTDIR\mkconfig.exe"
  CreateShortCut "$SMPROGRAMS\mkconfig\$(ShortcutUninstall).lnk" "$INSTDIR\uninstall.exe"

  ; .trvs opens in mkconfig.exe, which takes the file as its argument.
  WriteRegStr HKLM "Software\Classes\.trvs" "" "${PROGID}"
  WriteRegStr HKLM "Software\Classes\${PROGID}" "" "$(FileType)"
  WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\mkconfig.exe,0"
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\mkconfig.exe" "%1"'

  WriteRegStr HKLM "Software\mkconfig" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "mkconfig"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mkconfig.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; The installed files only: settings, backups and settings files of the user stay.
  !include "${FILES}.un"

  Delete "$SMPROGRAMS\mkconfig\*.lnk"
  RMDir "$SMPROGRAMS\mkconfig"

  ; The association only while it is still this program's.
  ReadRegStr $0 HKLM "Software\Classes\.trvs" ""
  StrCmp $0 "${PROGID}" 0 +2
    DeleteRegKey HKLM "Software\Classes\.trvs"
  DeleteRegKey HKLM "Software\Classes\${PROGID}"
  DeleteRegKey HKLM "Software\mkconfig"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Last, so that its going shows the whole uninstall done.
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
