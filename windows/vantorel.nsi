; The Vantorel installer, for the current user (no administrator rights) or for all users.
; It finds an earlier install of either mode and upgrades it in its mode and folder, replaces
; the files as one step (staged beside them, rolled back if any move fails), removes what the
; older version had that this one does not ship, and stops before changing anything when a
; file is in use (the program running) or cannot be written.
;
; Switches: /S silent; /CurrentUser or /AllUsers (without either: the mode of an earlier
; install, else the current user); /D=FOLDER (unquoted; switches after it are still read as
; switches); /AllowDowngrade to replace a newer version silently. Exit codes: 0 installed,
; 1 cancelled, 3 a file in use or not writable, 4 a newer version is installed, 5 all users
; needs administrator rights. The uninstaller's are the same: 0, 1, 3, 5.
;
; makensis -DVERSION=... -DLISTS=... -DSIZE_KB=... -DICON=... -DLICENSE=... -DOUTFILE=...
;   [-DSIGN=COMMAND] signs the uninstaller and the installer: COMMAND FILE
;   [-DFAST] stores the files uncompressed (the tests' variants)
Unicode true
; 64-bit, as the program is: it needs no 32-bit layer of Windows (nor of Wine).
Target amd64-unicode
; Per-user installs need no rights: only an install for all users asks for them.
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all

!define APP "Vantorel"
!define EXE "vantorel.exe"
!define PUBLISHER "The Vantorel developers"
!define URL "https://vantorel.org/"
!define APP_KEY "Software\${APP}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
; The files an install holds, one per line relative to its folder: the next version's
; installer removes those it no longer ships.
!define FILES_LIST "Vantorel.files"
!define STAGING "~Vantorel.new"
!define BACKUP "~Vantorel.old"
!define EXIT_CANCELLED 1
!define EXIT_IN_USE 3
!define EXIT_DOWNGRADE 4
!define EXIT_RIGHTS 5

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include TextFunc.nsh
!include nsDialogs.nsh
!include "${LISTS}/files.nsh"

Name "${APP}"
OutFile "${OUTFILE}"
!ifdef FAST
  SetCompress off
!else
  SetCompressor /SOLID lzma
!endif
!ifdef SIGN
  !uninstfinalize '${SIGN} "%1"' = 0
  !finalize '${SIGN} "%1"' = 0
!endif
BrandingText "${APP} ${VERSION}"

Var Mode            ; CurrentUser or AllUsers
Var DirGiven        ; 1 when /D= named the folder
Var Elevated        ; 1 in the copy started with administrator rights
Var AllowDowngrade
Var OldDir          ; the earlier install of this mode, if any
Var OldVersion
Var Staging
Var Backup
Var Failed          ; the file that stopped the install
Var RadioUser
Var RadioAll
Var DirText
Var MadeRoot        ; the outermost folder of $INSTDIR that an installer made, or ""
Var OldMadeRoot     ; the earlier install's

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevated
!define MUI_LICENSEPAGE_TEXT_TOP "Vantorel is free software under the MIT licence:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "The licences of the libraries that come with Vantorel are in NOTICES.txt in its folder."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
Page custom ModePage ModePageLeave
!define MUI_DIRECTORYPAGE_TEXT_TOP "$DirText"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Vantorel"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${APP} installer"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

; --- Shared by the installer and the uninstaller (PFX is "" or "un.").

!macro SHARED PFX
; A silent run has no window: its message goes to the standard error of whoever started it
; (a console, a log), then it ends with CODE.
Function ${PFX}Fail  ; CODE MESSAGE on the stack (message on top)
  Exch $0
  Exch
  Exch $1
  ${If} ${Silent}
    System::Call 'kernel32::GetStdHandle(i -12) p.r2'
    ${If} $2 P<> 0
    ${AndIf} $2 P<> -1
      StrCpy $0 "${APP} setup: $0$\r$\n"
      ; A console takes UTF-16; a pipe or a file gets UTF-8, which no code page spoils.
      System::Call 'kernel32::GetConsoleMode(p r2, *i .r3) i.r4'
      ${If} $4 <> 0
        StrLen $3 $0
        System::Call 'kernel32::WriteConsoleW(p r2, w r0, i r3, *i .r4, p 0)'
      ${Else}
        System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w r0, i -1, p 0, i 0, p 0, p 0) i.r3'
        System::Alloc $3
        Pop $5
        System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w r0, i -1, p r5, i r3, p 0, p 0)'
        IntOp $3 $3 - 1  ; without the closing NUL
        System::Call 'kernel32::WriteFile(p r2, p r5, i r3, *i .r4, p 0)'
        System::Free $5
      ${EndIf}
    ${EndIf}
  ${Else}
    MessageBox MB_OK|MB_ICONSTOP "$0"
  ${EndIf}
  SetErrorLevel $1
  Quit
FunctionEnd

Function ${PFX}IsAdmin  ; pushes 1 when this process has administrator rights
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    Push 1
  ${Else}
    Push 0
  ${EndIf}
FunctionEnd

Function ${PFX}SetContext
  ${If} $Mode == "AllUsers"
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

; Sets $Failed to the first existing file of $R1 (a folder) and $R0 (relative) that cannot be
; opened for writing. A running program's files cannot, nor can read-only ones.
Function ${PFX}CheckOne
  ${If} $Failed == ""
  ${AndIf} ${FileExists} "$R1\$R0"
  ${AndIfNot} ${FileExists} "$R1\$R0\*.*"
    ClearErrors
    FileOpen $0 "$R1\$R0" a
    ${If} ${Errors}
      StrCpy $Failed "$R1\$R0"
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
FunctionEnd

; Calls the function at address $R2 with $R0 set to each entry of the list file $R3, and $R1
; unchanged. Entries that could lead out of the folder are skipped.
Function ${PFX}ForEachListed
  ClearErrors
  FileOpen $R4 "$R3" r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileReadUTF16LE $R4 $R0
      ${If} ${Errors}
        ${ExitDo}
      ${EndIf}
      ${TrimNewLines} "$R0" $R0
      StrCpy $R5 $R0 1
      ${WordFind} "$R0" ".." "E#" $R6
      ${If} $R0 != ""
      ${AndIf} $R5 != "\"
      ${AndIf} ${Errors}  ; no ".." in the entry
        ${WordFind} "$R0" ":" "E#" $R6
        ${If} ${Errors}
          Push $R4
          Call $R2
          Pop $R4
        ${EndIf}
      ${EndIf}
    ${Loop}
    FileClose $R4
  ${EndIf}
FunctionEnd

; Deletes $R1\$R0 and the folders above it inside $R1 that it leaves empty.
Function ${PFX}DeleteOne
  Delete "$R1\$R0"
  StrCpy $0 $R0
  ${Do}
    ${GetParent} "$0" $0
    ${If} $0 == ""
      ${ExitDo}
    ${EndIf}
    RMDir "$R1\$0"
  ${Loop}
FunctionEnd

; Sets $Failed to the first file the install would replace or remove in $R1 (the list's,
; this version's, the uninstaller, the list itself) that cannot be written, else "".
Function ${PFX}FindUnwritable
  StrCpy $Failed ""
  StrCpy $R3 "$R1\${FILES_LIST}"
  GetFunctionAddress $R2 ${PFX}CheckOne
  Call ${PFX}ForEachListed
  !insertmacro VANTOREL_FILES ${PFX}CheckOne
  StrCpy $R0 "Uninstall.exe"
  ${If} "$R1\$R0" != $EXEPATH  ; the uninstaller run in place, which moves itself away
    Call ${PFX}CheckOne
  ${EndIf}
  StrCpy $R0 "${FILES_LIST}"
  Call ${PFX}CheckOne
FunctionEnd

; Removes the folder $R1 and the empty folders above it, as far as $R2 (the outermost folder
; an installer made, which holds $R1; "" for none): the parents a /D= made go with the install.
Function ${PFX}RemoveMade
  StrCpy $0 $R1
  StrLen $1 $R2
  ${Do}
    RMDir $0
    StrCpy $2 $0 $1
    StrCpy $3 $0 1 $1
    ${If} $R2 == ""
    ${OrIf} $2 != $R2
    ${OrIf} $3 == ""  ; $R2 itself was the last
    ${OrIf} $3 != "\"
      ${ExitDo}
    ${EndIf}
    ${GetParent} "$0" $0
  ${Loop}
FunctionEnd

Function ${PFX}CheckFolder  ; stops with EXIT_IN_USE when FindUnwritable finds a file
  Call ${PFX}FindUnwritable
  ${If} $Failed != ""
    Push ${EXIT_IN_USE}
    Push "$Failed is in use or cannot be written, so nothing was changed. If ${APP} is running, close it and try again."
    Call ${PFX}Fail
  ${EndIf}
FunctionEnd
!macroend
!insertmacro SHARED ""
!insertmacro SHARED "un."

; --- The installer.

; The earlier install of the chosen mode, its folder and version; the folder to install into.
Function ApplyMode
  Call SetContext
  ${If} $Mode == "AllUsers"
    ReadRegStr $OldDir HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $OldVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${Else}
    ReadRegStr $OldDir HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $OldVersion HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ${EndIf}
  ${If} $OldDir != ""
  ${AndIfNot} ${FileExists} "$OldDir\*.*"
    ; Registered, but its folder is gone: nothing to upgrade, nor a version to compare with.
    StrCpy $OldDir ""
    StrCpy $OldVersion ""
  ${EndIf}
  StrCpy $DirText "Setup will install ${APP} ${VERSION} in the following folder."
  ${If} $OldDir != ""
    StrCpy $DirText "${APP} $OldVersion is installed in $OldDir: Setup replaces it there with ${APP} ${VERSION}. Another folder moves it."
  ${EndIf}
  ${If} $DirGiven != 1
    ${If} $OldDir != ""
      StrCpy $INSTDIR $OldDir
    ${ElseIf} $Mode == "AllUsers"
      StrCpy $INSTDIR "$PROGRAMFILES64\${APP}"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${APP}"
    ${EndIf}
  ${EndIf}
FunctionEnd

; In a silent run, stops before anything is changed when the mode needs rights this process
; has not; interactively the mode page offers to start again with them.
Function CheckRights
  ${If} $Mode == "AllUsers"
    Call IsAdmin
    Pop $0
    ${If} $0 != 1
      Push ${EXIT_RIGHTS}
      Push "installing for all users needs administrator rights: run the installer as an administrator, or with /CurrentUser."
      Call Fail
    ${EndIf}
  ${EndIf}
FunctionEnd

; A newer version already installed: asked interactively (No by default; pushes 0 when
; refused); refused silently, ending the run, unless /AllowDowngrade.
Function CheckDowngrade
  ${If} $OldVersion != ""
  ${AndIf} $AllowDowngrade != 1
    ${VersionCompare} "$OldVersion" "${VERSION}" $0
    ${If} $0 == 1
      ${If} ${Silent}
        Push ${EXIT_DOWNGRADE}
        Push "${APP} $OldVersion is installed in $OldDir, newer than ${VERSION}; nothing was changed (/AllowDowngrade replaces it)."
        Call Fail
      ${EndIf}
      MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 \
        "${APP} $OldVersion, a newer version, is installed in $OldDir.$\r$\n$\r$\nReplace it with the older ${APP} ${VERSION}?" \
        IDYES allowed
      Push 0
      Return
      allowed:
      StrCpy $AllowDowngrade 1
    ${EndIf}
  ${EndIf}
  Push 1
FunctionEnd

; Windows' setup takes all after /D= as the folder; a client that puts switches there
; (older winget clients put the folder before the custom switches) still has them read:
; taken off the folder ($INSTDIR) and appended to the switches ($R0).
!macro SWITCH_AFTER_FOLDER SWITCH
  StrLen $3 " ${SWITCH}"
  StrCpy $4 $1 "" -$3
  ${If} $4 == " ${SWITCH}"
    StrCpy $1 $1 -$3
    StrCpy $R0 "$R0 ${SWITCH}"
    StrCpy $2 1
    !if "${SWITCH}" == "/S"
      StrCpy $5 1
    !endif
  ${EndIf}
!macroend
Function SwitchesAfterFolder  ; pushes 1 when /S was among them
  StrCpy $5 0
  System::Call 'kernel32::GetCommandLineW() w.r0'
  ClearErrors
  ${WordFind} "$0" " /D=" "E+1}" $1
  ${IfNot} ${Errors}
    ${Do}
      StrCpy $2 0
      !insertmacro SWITCH_AFTER_FOLDER "/S"
      !insertmacro SWITCH_AFTER_FOLDER "/CurrentUser"
      !insertmacro SWITCH_AFTER_FOLDER "/AllUsers"
      !insertmacro SWITCH_AFTER_FOLDER "/AllowDowngrade"
      !insertmacro SWITCH_AFTER_FOLDER "/Elevated"
    ${LoopUntil} $2 == 0
    StrCpy $INSTDIR $1
  ${EndIf}
  Push $5
FunctionEnd

Function .onInit
  ${GetParameters} $R0
  Call SwitchesAfterFolder
  Pop $0
  ${If} $0 == 1
    SetSilent silent
  ${EndIf}
  StrCpy $Mode ""
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $0
  ${IfNot} ${Errors}
    StrCpy $Mode "CurrentUser"
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $0
  ${IfNot} ${Errors}
    StrCpy $Mode "AllUsers"
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/AllowDowngrade" $0
  ${IfNot} ${Errors}
    StrCpy $AllowDowngrade 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/Elevated" $0
  ${IfNot} ${Errors}
    StrCpy $Elevated 1
  ${EndIf}
  ; No InstallDir is set, so $INSTDIR holds something only when /D= gave it.
  ${If} $INSTDIR != ""
    StrCpy $DirGiven 1
  ${EndIf}
  ; Without a switch: the mode of an earlier install (the current user's first), else the
  ; current user, which needs no rights.
  ${If} $Mode == ""
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == ""
    ${AndIf} $1 != ""
      StrCpy $Mode "AllUsers"
    ${Else}
      StrCpy $Mode "CurrentUser"
    ${EndIf}
  ${EndIf}
  Call ApplyMode
  ${If} ${Silent}
    Call CheckRights
    Call CheckDowngrade
    Pop $0
  ${EndIf}
FunctionEnd

Function SkipWhenElevated
  ${If} $Elevated == 1
    Abort
  ${EndIf}
FunctionEnd

Function ModePage
  ${If} $Elevated == 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Install for" "Choose who can use ${APP} on this computer."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 24u "Install ${APP} ${VERSION} for:"
  Pop $0
  ${NSD_CreateRadioButton} 10u 26u 100% 12u "&Just me (no administrator rights needed)"
  Pop $RadioUser
  ${NSD_CreateRadioButton} 10u 42u 100% 12u "&Anyone who uses this computer (needs administrator rights)"
  Pop $RadioAll
  ${If} $Mode == "AllUsers"
    ${NSD_Check} $RadioAll
  ${Else}
    ${NSD_Check} $RadioUser
  ${EndIf}
  ; Where earlier installs are, so that an upgrade keeps its mode.
  StrCpy $2 ""
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
    StrCpy $2 "${APP} $1 is installed for you in $0.$\r$\n"
  ${EndIf}
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
    StrCpy $2 "$2${APP} $1 is installed for all users in $0.$\r$\n"
  ${EndIf}
  ${If} $2 != ""
    ${NSD_CreateLabel} 0 66u 100% 48u "$2The install of the mode you choose is upgraded in its folder."
    Pop $0
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $RadioAll $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $Mode "AllUsers"
  ${Else}
    StrCpy $Mode "CurrentUser"
  ${EndIf}
  Call ApplyMode
  ${If} $Mode == "AllUsers"
    Call IsAdmin
    Pop $0
    ${If} $0 != 1
      ; The rest runs in a copy with administrator rights (Windows asks for them); this one
      ; ends when that one does.
      StrCpy $1 "/AllUsers /Elevated"
      ${If} $AllowDowngrade == 1
        StrCpy $1 "$1 /AllowDowngrade"
      ${EndIf}
      ${If} $DirGiven == 1
        StrCpy $1 "$1 /D=$INSTDIR"
      ${EndIf}
      ClearErrors
      HideWindow
      ExecShellWait "runas" "$EXEPATH" "$1"
      ${If} ${Errors}
        ShowWindow $HWNDPARENT ${SW_SHOW}
        MessageBox MB_OK|MB_ICONEXCLAMATION "Installing for all users needs administrator rights. Choose Just me to install without them."
        Abort
      ${EndIf}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; Before anything is changed: the downgrade question, and every file to be replaced
; writable (else the page stays, for the user to close the program and press Install again).
Function DirectoryLeave
  Call CheckDowngrade
  Pop $0
  ${If} $0 != 1
    Abort
  ${EndIf}
  StrCpy $R1 $INSTDIR
  Call FindUnwritable
  ${If} $Failed == ""
  ${AndIf} $OldDir != ""
  ${AndIf} $OldDir != $INSTDIR
    StrCpy $R1 $OldDir
    Call FindUnwritable
  ${EndIf}
  ${If} $Failed != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$Failed is in use or cannot be written.$\r$\n$\r$\nIf ${APP} is running, close it, then press Install again."
    Abort
  ${EndIf}
FunctionEnd

; The transaction's steps, each for one file $R0 of this version or of the earlier list.
Function BackUpOne  ; moves an existing $INSTDIR\$R0 aside into the backup
  ${If} ${FileExists} "$INSTDIR\$R0"
  ${AndIfNot} ${FileExists} "$Backup\$R0"
  ${AndIfNot} ${FileExists} "$INSTDIR\$R0\*.*"
    ${GetParent} "$Backup\$R0" $0
    CreateDirectory $0
    ClearErrors
    Rename "$INSTDIR\$R0" "$Backup\$R0"
    ${If} ${Errors}
      StrCpy $Failed "$INSTDIR\$R0"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function PlaceOne  ; moves the staged file into place
  ${If} $Failed == ""
    ${GetParent} "$INSTDIR\$R0" $0
    CreateDirectory $0
    ClearErrors
    Rename "$Staging\$R0" "$INSTDIR\$R0"
    ${If} ${Errors}
      StrCpy $Failed "$INSTDIR\$R0"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function UnplaceOne  ; takes away a file that was moved into place
  ${IfNot} ${FileExists} "$Staging\$R0"
    Delete "$INSTDIR\$R0"
  ${EndIf}
FunctionEnd

Function RestoreOne  ; puts a backed-up file back
  ${If} ${FileExists} "$Backup\$R0"
    Rename "$Backup\$R0" "$INSTDIR\$R0"
  ${EndIf}
FunctionEnd

Function EmptyParent  ; removes the folder of $R0 inside $R1 if it is empty
  StrCpy $0 $R0
  ${Do}
    ${GetParent} "$0" $0
    ${If} $0 == ""
      ${ExitDo}
    ${EndIf}
    RMDir "$R1\$0"
  ${Loop}
FunctionEnd

; Calls FUNC for every file this version installs and every file the earlier list names.
; The list is read first, before it is moved itself.
!macro EVERY_FILE FUNC LIST
  StrCpy $R3 "${LIST}"
  GetFunctionAddress $R2 ${FUNC}
  Call ForEachListed
  !insertmacro VANTOREL_FILES ${FUNC}
  StrCpy $R0 "Uninstall.exe"
  Call ${FUNC}
  StrCpy $R0 "${FILES_LIST}"
  Call ${FUNC}
!macroend

; $MadeRoot: the earlier install's made folder when it holds $INSTDIR, else the outermost of
; $INSTDIR and its parents that does not exist yet; $OldMadeRoot the earlier install's.
Function FindMadeRoot
  ReadRegStr $OldMadeRoot SHCTX "${APP_KEY}" "MadeFolder"
  StrLen $1 $OldMadeRoot
  StrCpy $2 $INSTDIR $1
  StrCpy $3 $INSTDIR 1 $1
  ${If} $OldMadeRoot != ""
  ${AndIf} $2 == $OldMadeRoot
    ${If} $3 == ""
    ${OrIf} $3 == "\"
      StrCpy $MadeRoot $OldMadeRoot
      Return
    ${EndIf}
  ${EndIf}
  StrCpy $MadeRoot ""
  StrCpy $0 $INSTDIR
  ${Do}
    ${If} ${FileExists} "$0\*.*"
      ${ExitDo}
    ${EndIf}
    StrCpy $MadeRoot $0
    ${GetParent} "$0" $0
  ${LoopUntil} $0 == ""
FunctionEnd

Section "Install"
  ; Checked again here: the program may have been started since the folder page.
  StrCpy $R1 $INSTDIR
  Call CheckFolder
  ${If} $OldDir != ""
  ${AndIf} $OldDir != $INSTDIR
    StrCpy $R1 $OldDir
    Call CheckFolder
  ${EndIf}

  Call FindMadeRoot
  ; 1. Everything unpacked beside the folder's files, which stay untouched until all is there.
  StrCpy $Staging "$INSTDIR\${STAGING}"
  StrCpy $Backup "$INSTDIR\${BACKUP}"
  RMDir /r $Staging
  RMDir /r $Backup
  ClearErrors
  CreateDirectory $Staging
  ${If} ${Errors}
    Push ${EXIT_IN_USE}
    Push "$INSTDIR cannot be written, so nothing was changed."
    Call Fail
  ${EndIf}
  SetOverwrite try
  ClearErrors
  !include "${LISTS}/install.nsh"
  ${If} ${Errors}
    SetOutPath $TEMP
    RMDir /r $Staging
    StrCpy $R1 $INSTDIR
    StrCpy $R2 $MadeRoot
    Call RemoveMade
    Push ${EXIT_IN_USE}
    Push "${APP} could not be unpacked into $INSTDIR (is the disk full?), so nothing was changed."
    Call Fail
  ${EndIf}
  SetOutPath $TEMP

  ; 2. The old files moved aside, the new ones moved in: renames within one folder. Should
  ; one fail, every step is undone.
  DetailPrint "Replacing the files in $INSTDIR"
  StrCpy $Failed ""
  StrCpy $R1 $INSTDIR
  !insertmacro EVERY_FILE BackUpOne "$INSTDIR\${FILES_LIST}"
  ${If} $Failed == ""
    !insertmacro VANTOREL_FILES PlaceOne
  ${EndIf}
  ${If} $Failed != ""
    StrCpy $2 $Failed
    !insertmacro VANTOREL_FILES UnplaceOne
    StrCpy $R1 $Backup
    !insertmacro EVERY_FILE RestoreOne "$Backup\${FILES_LIST}"
    RMDir /r $Staging
    RMDir /r $Backup
    StrCpy $R1 $INSTDIR
    !insertmacro VANTOREL_FILES EmptyParent
    StrCpy $R2 $MadeRoot
    Call RemoveMade
    Push ${EXIT_IN_USE}
    Push "$2 could not be replaced; the earlier files were put back."
    Call Fail
  ${EndIf}

  ; 3. What the earlier version had and this one does not ship goes with the backup; its
  ; folders too, when empty.
  StrCpy $R1 $INSTDIR
  StrCpy $R3 "$Backup\${FILES_LIST}"
  GetFunctionAddress $R2 EmptyParent
  Call ForEachListed
  RMDir /r $Backup
  RMDir /r $Staging

  ; An earlier install in another folder of this mode moves: its files go.
  ${If} $OldDir != ""
  ${AndIf} $OldDir != $INSTDIR
    StrCpy $R1 $OldDir
    StrCpy $R3 "$OldDir\${FILES_LIST}"
    GetFunctionAddress $R2 DeleteOne
    Call ForEachListed
    Delete "$OldDir\Uninstall.exe"
    Delete "$OldDir\${FILES_LIST}"
    StrCpy $R1 $OldDir
    StrCpy $R2 $OldMadeRoot
    Call RemoveMade
  ${EndIf}

  ; 4. The list of this install, its uninstaller, the Start-menu entry and the registration.
  FileOpen $0 "$INSTDIR\${FILES_LIST}" w
  FileWriteUTF16LE /BOM $0 ""
  !insertmacro VANTOREL_FILES WriteListed
  FileClose $0
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0
  WriteRegStr SHCTX "${APP_KEY}" "InstallLocation" "$INSTDIR"
  ${If} $MadeRoot != ""
    WriteRegStr SHCTX "${APP_KEY}" "MadeFolder" "$MadeRoot"
  ${Else}
    DeleteRegValue SHCTX "${APP_KEY}" "MadeFolder"
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${URL}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; Run in place (_?=, last), not from the copy in the temporary folder that an NSIS
  ; uninstaller otherwise starts and leaves: whoever runs them waits for the end and gets the
  ; exit code.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" /$Mode _?=$INSTDIR'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /$Mode /S _?=$INSTDIR'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function WriteListed
  FileWriteUTF16LE $0 "$R0$\r$\n"
FunctionEnd

; Started as the user who runs the installer; in an install for all users this copy has
; administrator rights, which the program must not inherit, so Explorer starts it.
Function StartProgram
  ${If} $Mode == "AllUsers"
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\${EXE}"'
  ${Else}
    Exec '"$INSTDIR\${EXE}"'
  ${EndIf}
FunctionEnd

; --- The uninstaller.

Function un.onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/RemoveUninstaller" $0
  ${IfNot} ${Errors}
    Call un.RemoveUninstaller
  ${EndIf}
  ; The mode from the registered command line; else the registration that names this folder.
  StrCpy $Mode "CurrentUser"
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $0
  ${IfNot} ${Errors}
    StrCpy $Mode "AllUsers"
  ${Else}
    ClearErrors
    ${GetOptions} $R0 "/CurrentUser" $0
    ${If} ${Errors}
      ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      ${If} $0 == $INSTDIR
        StrCpy $Mode "AllUsers"
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Call un.SetContext
  ${If} $Mode == "AllUsers"
    Call un.IsAdmin
    Pop $0
    ${If} $0 != 1
      Push ${EXIT_RIGHTS}
      Push "removing ${APP} for all users needs administrator rights: run the uninstaller as an administrator."
      Call un.Fail
    ${EndIf}
  ${EndIf}
FunctionEnd

; Run in place, the uninstaller cannot delete itself (its file is open while it runs): a copy
; in the temporary folder removes it, and the folder, once this one has ended.
Function un.RemoveSelf  ; $R2: the outermost folder an installer made
  ${If} $EXEDIR != $INSTDIR
    Delete "$INSTDIR\Uninstall.exe"
    Return
  ${EndIf}
  GetTempFileName $0
  Delete $0
  StrCpy $0 "$0.exe"
  CopyFiles /SILENT "$EXEPATH" "$0"
  Exec '"$0" /S /RemoveUninstaller /Made=$R2 _?=$INSTDIR'
FunctionEnd

; That copy: waits (a minute at most) until the uninstaller's file can be deleted.
Function un.RemoveUninstaller
  ${GetOptions} $R0 "/Made=" $R2
  StrCpy $1 0
  ${Do}
    Delete "$INSTDIR\Uninstall.exe"
    ${IfNot} ${FileExists} "$INSTDIR\Uninstall.exe"
      ${ExitDo}
    ${EndIf}
    Sleep 100
    IntOp $1 $1 + 1
  ${LoopUntil} $1 >= 600
  StrCpy $R1 $INSTDIR
  Call un.RemoveMade
  Delete /REBOOTOK "$EXEPATH"
  SetErrorLevel 0
  Quit
FunctionEnd

Section "Uninstall"
  StrCpy $R1 $INSTDIR
  Call un.CheckFolder
  StrCpy $R1 $INSTDIR
  !insertmacro VANTOREL_FILES un.DeleteOne
  StrCpy $R3 "$INSTDIR\${FILES_LIST}"
  GetFunctionAddress $R2 un.DeleteOne
  Call un.ForEachListed
  Delete "$INSTDIR\${FILES_LIST}"
  ReadRegStr $R2 SHCTX "${APP_KEY}" "MadeFolder"
  Call un.RemoveSelf
  StrCpy $R1 $INSTDIR
  Call un.RemoveMade
  Delete "$SMPROGRAMS\${APP}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "${APP_KEY}"
SectionEnd
