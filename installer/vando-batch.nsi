; The setup of vando batch: puts the batch recorder into the scenery tool's
; folder as install.cmd does, with the same checks and exit statuses, and
; adds an uninstaller there, a Start-menu entry for the runner and an entry
; in the user's installed programs.
;
; The build gives makensis VERSION, PUBLISHER, PROGRAMS (the folder of the
; two programs), RECORDER (the recorder's file name there), FILE_NAMES (the
; header that names the tool's files) and OUTFILE.

Unicode true
; Per user: the tool's folder is one the user can write, and the uninstall
; entry and the Start-menu entry are the user's own.
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh

!searchparse /file "${FILE_NAMES}" 'kToolFile = "' TOOL '"'
!searchparse /file "${FILE_NAMES}" 'kOriginalToolFile = "' ORIGINAL '"'
!searchparse /file "${FILE_NAMES}" 'kSettingsFile = "' SETTINGS '"'
!searchparse /file "${FILE_NAMES}" 'kRunnerFile = "' RUNNER '"'
!searchparse /file "${FILE_NAMES}" 'kBatchListFile = "' BATCH_LIST '"'
!searchparse /file "${FILE_NAMES}" 'kFailedListFile = "' FAILED_LIST '"'

!define PRODUCT "vando batch"
; No longer than the runner's name, so that it starts wherever the programs do.
!define UNINSTALLER "vandobatch_uninst.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT} runner.lnk"
; A probe no longer than the runner's name fits wherever the programs do.
!define PROBE "vando_install.tmp"
; Windows' limit for a path, with its terminating zero.
!define MAX_PATH 260
!define MOVEFILE_REPLACE_EXISTING 1

; The exit statuses that install.cmd gives for the same cases.
!define STATUS_NO_FOLDER 3
!define STATUS_INSTALLED_ALREADY 4
!define STATUS_NO_TOOL 5
!define STATUS_NOT_WRITABLE 6
!define STATUS_NOT_RENAMED 7
!define STATUS_NOT_COPIED 8
!define STATUS_NAME_NOT_BACK 9
!define STATUS_TOOL_MISSING 11
!define STATUS_TOO_LONG 12
; The uninstaller's own.
!define STATUS_TOOL_KEEPS_RECORDER 3
!define STATUS_RUNNER_NOT_DELETED 4

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_PAGE_HEADER_TEXT "The scenery tool's folder"
!define MUI_PAGE_HEADER_SUBTEXT "Choose the folder that holds ${TOOL}."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Choose the scenery tool's folder: the one that holds ${TOOL} and ${SETTINGS}.$\r$\n$\r$\nThe setup renames ${TOOL} to ${ORIGINAL}, puts the batch recorder in its place and ${RUNNER} beside it. The way back is $\"Remove Tool$\" in the runner, or the uninstaller."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "The scenery tool's folder"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE RefuseFolderOnPage
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${PUBLISHER}"

; Why the folder in $INSTDIR cannot take the batch tool: $R0 is the exit
; status (0 when it can), $R1 the message. Checked in install.cmd's order,
; each before any change.
Function CheckFolder
    StrCpy $R0 0
    StrLen $0 "$INSTDIR\${RUNNER}"
    ${If} $0 >= ${MAX_PATH}
        StrCpy $R0 ${STATUS_TOO_LONG}
        IntOp $0 ${MAX_PATH} - 1
        StrLen $1 "\${RUNNER}"
        IntOp $1 $0 - $1
        StrCpy $R1 "The path of the folder $\"$INSTDIR$\" is longer than $1 characters, so the programs cannot work there: the path of ${RUNNER} in it would pass the $0 characters Windows allows. Put the tool into a folder with a shorter path. Nothing was changed."
    ${ElseIf} $INSTDIR == ""
    ${OrIfNot} ${FileExists} "$INSTDIR\*.*"
        StrCpy $R0 ${STATUS_NO_FOLDER}
        StrCpy $R1 "The folder $\"$INSTDIR$\" does not exist. Choose the scenery tool's folder. Nothing was changed."
    ${ElseIf} ${FileExists} "$INSTDIR\${ORIGINAL}"
    ${AndIfNot} ${FileExists} "$INSTDIR\${TOOL}"
        StrCpy $R0 ${STATUS_TOOL_MISSING}
        StrCpy $R1 "${TOOL} is missing in $\"$INSTDIR$\", which holds ${ORIGINAL}. To get the tool back, click $\"Remove Tool$\" in ${RUNNER} or rename ${ORIGINAL} to ${TOOL} by hand; then run the setup again. Nothing was changed."
    ${ElseIf} ${FileExists} "$INSTDIR\${ORIGINAL}"
        StrCpy $R0 ${STATUS_INSTALLED_ALREADY}
        StrCpy $R1 "$\"$INSTDIR\${ORIGINAL}$\" already exists, so the batch tool is installed already. Nothing was changed."
    ${ElseIfNot} ${FileExists} "$INSTDIR\${TOOL}"
        StrCpy $R0 ${STATUS_NO_TOOL}
        StrCpy $R1 "There is no ${TOOL} in $\"$INSTDIR$\". Choose the scenery tool's folder, the one that holds ${TOOL} and ${SETTINGS}. Nothing was changed."
    ${Else}
        ClearErrors
        FileOpen $0 "$INSTDIR\${PROBE}" w
        ${If} ${Errors}
            StrCpy $R0 ${STATUS_NOT_WRITABLE}
            StrCpy $R1 "The folder $\"$INSTDIR$\" cannot be written. Nothing was changed."
        ${Else}
            FileClose $0
            Delete "$INSTDIR\${PROBE}"
        ${EndIf}
    ${EndIf}
FunctionEnd

Function RefuseFolderOnPage
    Call CheckFolder
    ${If} $R0 <> 0
        MessageBox MB_OK|MB_ICONSTOP "$R1"
        Abort
    ${EndIf}
FunctionEnd

; What the section has done so far, for Undo: 1 where a step has changed the
; folder.
Var WroteUninstaller
Var CopiedRunner
Var RenamedTool

; Takes back what the section did, the tool's name first, and ends the
; setup with the status in $R0 and the message in $R1, which tells whether
; the tool has its name again.
Function Undo
    ${If} $RenamedTool = 1
        Delete "$INSTDIR\${TOOL}"
        ClearErrors
        Rename "$INSTDIR\${ORIGINAL}" "$INSTDIR\${TOOL}"
        ${If} ${Errors}
            StrCpy $R0 ${STATUS_NAME_NOT_BACK}
            StrCpy $R1 "$R1, and ${ORIGINAL} could not be given back its name. Rename ${ORIGINAL} to ${TOOL} by hand."
        ${Else}
            StrCpy $R1 "$R1; ${TOOL} was given back its name. Nothing was changed."
        ${EndIf}
    ${Else}
        StrCpy $R1 "$R1. Nothing was changed."
    ${EndIf}
    ${If} $CopiedRunner = 1
        Delete "$INSTDIR\${RUNNER}"
    ${EndIf}
    ${If} $WroteUninstaller = 1
        Delete "$INSTDIR\${UNINSTALLER}"
    ${EndIf}
    Call Refuse
FunctionEnd

; Ends the setup or the uninstaller with the status in $R0, saying why
; ($R1) unless it runs silently.
!macro RefuseFunction prefix
    Function ${prefix}Refuse
        DetailPrint "$R1"
        MessageBox MB_OK|MB_ICONSTOP "$R1" /SD IDOK
        SetErrorLevel $R0
        Abort
    FunctionEnd
!macroend
!insertmacro RefuseFunction ""
!insertmacro RefuseFunction "un."

Section "vando batch" SectionBatchTool
    Call CheckFolder
    ${If} $R0 <> 0
        Call Refuse
    ${EndIf}

    InitPluginsDir
    SetOutPath "$PLUGINSDIR"
    File "${PROGRAMS}\${RECORDER}"
    File "${PROGRAMS}\${RUNNER}"

    ; The files that only add to the folder come first, the tool's renaming
    ; last, so that the tool keeps its name for as long as anything can fail.
    StrCpy $R0 ${STATUS_NOT_COPIED}
    ${IfNot} ${FileExists} "$INSTDIR\${UNINSTALLER}"
        StrCpy $WroteUninstaller 1
    ${EndIf}
    ClearErrors
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    ${If} ${Errors}
        StrCpy $R1 "${UNINSTALLER} could not be written into $\"$INSTDIR$\""
        Call Undo
    ${EndIf}

    ${IfNot} ${FileExists} "$INSTDIR\${RUNNER}"
        StrCpy $CopiedRunner 1
    ${EndIf}
    System::Call 'kernel32::CopyFileW(w "$PLUGINSDIR\${RUNNER}", w "$INSTDIR\${RUNNER}", i 0) i .r0'
    ${If} $0 = 0
        StrCpy $R1 "${RUNNER} could not be copied into $\"$INSTDIR$\"; it may be running"
        Call Undo
    ${EndIf}

    ClearErrors
    Rename "$INSTDIR\${TOOL}" "$INSTDIR\${ORIGINAL}"
    ${If} ${Errors}
        StrCpy $R0 ${STATUS_NOT_RENAMED}
        StrCpy $R1 "${TOOL} in $\"$INSTDIR$\" could not be renamed; it may be running"
        Call Undo
    ${EndIf}
    StrCpy $RenamedTool 1
    ; Never over a file: the tool's own name is free now.
    System::Call 'kernel32::CopyFileW(w "$PLUGINSDIR\${RECORDER}", w "$INSTDIR\${TOOL}", i 1) i .r0'
    ${If} $0 = 0
        StrCpy $R1 "The recorder could not be copied into $\"$INSTDIR$\""
        Call Undo
    ${EndIf}

    ClearErrors
    SetOutPath "$INSTDIR"
    CreateShortCut "${SHORTCUT}" "$INSTDIR\${RUNNER}"
    SectionGetSize ${SectionBatchTool} $0
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${RUNNER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\${UNINSTALLER}$\""
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\${UNINSTALLER}$\" /S"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${If} ${Errors}
        DeleteRegKey HKCU "${UNINSTALL_KEY}"
        Delete "${SHORTCUT}"
        StrCpy $R1 "The Start-menu entry or the uninstall entry could not be written for $\"$INSTDIR$\""
        Call Undo
    ${EndIf}
    DetailPrint "Batch tool installed in $\"$INSTDIR$\". Every start of ${TOOL} is now recorded in ${BATCH_LIST}; ${RUNNER} builds the requests."
SectionEnd

; What "Remove Tool" in the runner does, then the rest. A folder where the
; tool has its name already (after "Remove Tool") only loses the rest.
Section "Uninstall"
    ${If} ${FileExists} "$INSTDIR\${ORIGINAL}"
        ; One step replaces the recorder (or takes the free name), so a
        ; failure leaves both files as they were.
        System::Call 'kernel32::MoveFileExW(w "$INSTDIR\${ORIGINAL}", w "$INSTDIR\${TOOL}", i ${MOVEFILE_REPLACE_EXISTING}) i .r0'
        ${If} $0 = 0
            StrCpy $R0 ${STATUS_TOOL_KEEPS_RECORDER}
            ${If} ${FileExists} "$INSTDIR\${TOOL}"
                StrCpy $R1 "Batch tool not removed: $INSTDIR\${TOOL} could not be replaced by $INSTDIR\${ORIGINAL}; it may be running or write-protected. Nothing was changed."
            ${Else}
                StrCpy $R1 "Batch tool not removed: $INSTDIR\${ORIGINAL} could not be renamed to $INSTDIR\${TOOL}. Nothing was changed."
            ${EndIf}
            Call un.Refuse
        ${EndIf}
        DetailPrint "${ORIGINAL} has its name ${TOOL} back."
    ${EndIf}

    Delete "$INSTDIR\${RUNNER}"
    ${If} ${FileExists} "$INSTDIR\${RUNNER}"
        StrCpy $R0 ${STATUS_RUNNER_NOT_DELETED}
        StrCpy $R1 "The tool has its name ${TOOL} back, but $INSTDIR\${RUNNER} could not be deleted; it may be running. Close it and uninstall again."
        Call un.Refuse
    ${EndIf}

    ; Another folder may have been installed since: its entries stay.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        Delete "${SHORTCUT}"
        DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ${EndIf}
    Delete "$INSTDIR\${UNINSTALLER}"

    ${If} ${FileExists} "$INSTDIR\${BATCH_LIST}"
    ${OrIf} ${FileExists} "$INSTDIR\${FAILED_LIST}"
        StrCpy $R1 "The batch tool was removed from $\"$INSTDIR$\". Your queue was left in place: ${BATCH_LIST} and ${FAILED_LIST}; delete them by hand if you no longer need them."
        DetailPrint "$R1"
        MessageBox MB_OK|MB_ICONINFORMATION "$R1" /SD IDOK
    ${Else}
        DetailPrint "The batch tool was removed from $\"$INSTDIR$\"."
    ${EndIf}
SectionEnd
