@echo off
rem Puts the batch recorder into a vando tool folder: the tool is renamed to
rem vando_original.exe and the recorder takes its name vando.exe; the runner
rem is copied beside them. Run it in the tool's folder or give the folder.
rem Each check comes before the first change, so a refusal changes nothing.
rem
rem Folder names reach the commands only as the for variables S, this script,
rem and T, the tool's folder with a backslash at its end (the current folder
rem without an argument). Wine's cmd expands percent and exclamation signs
rem once more in the text that a variable or the current folder brings in
rem (in an argument too, which no script can help), so a folder such as
rem 50%OS%x would change on its way; a for variable is taken as it is,
rem parentheses and ampersands too. for /f takes the folder as one string,
rem so * or ? in it match no files.
setlocal EnableExtensions DisableDelayedExpansion

rem A double-click starts the script as cmd /c ""script" arguments" in a
rem window that closes when the script ends; from a prompt the command line is
rem the prompt's own. The line's quotes are taken out first, so that no
rem folder name in it can end a quoted string.
setlocal EnableDelayedExpansion
set "LINE=.!CMDCMDLINE!"
endlocal & set "LINE=%LINE:"=%"
set "AFTER_C=%LINE:* /c =%"
set "AFTER_SCRIPT=%AFTER_C%"
if not "%AFTER_C%"=="%LINE%" call set "AFTER_SCRIPT=%%AFTER_C:*%~nx0=%%"
set "WAIT_FOR_KEY="
if not "%AFTER_SCRIPT%"=="%AFTER_C%" set "WAIT_FOR_KEY=1"

for %%S in ("%~0") do if not exist "%%~dpSbatchrecorder.exe" goto :no_recorder
for %%S in ("%~0") do if not exist "%%~dpSvando_batchrunner.exe" goto :no_runner

rem The programs name each file as the folder and a name of theirs, and a
rem path has 259 characters at most: with the longest name,
rem vando_batchrunner.exe, the folder may have 237 and its backslash. Only
rem single characters of it go through a variable here. Stars pad it before
rem its 239th character is looked at, because Wine's cmd gives stray text for
rem a position past the end of a variable; a path too long for cmd to
rem complete at all leaves only the stars.
set "PAD=********************************************************************************"
set "PADDED="
for /f "delims=" %%T in ("%~1.\") do set "PADDED=%%~fT%PAD%%PAD%%PAD%"
if not defined PADDED goto :no_folder
if "%PADDED:~0,1%"=="*" goto :too_long_as_given
if not "%PADDED:~238,1%"=="*" goto :too_long

for /f "delims=" %%T in ("%~1.\") do if not exist "%%~fT" goto :no_folder
for /f "delims=" %%T in ("%~1.\") do if exist "%%~fTvando_original.exe" if not exist "%%~fTvando.exe" goto :tool_missing
for /f "delims=" %%T in ("%~1.\") do if exist "%%~fTvando_original.exe" goto :already_installed
for /f "delims=" %%T in ("%~1.\") do if not exist "%%~fTvando.exe" goto :no_tool

rem The probe's name is no longer than vando_batchrunner.exe, so it fits
rem wherever the programs do. Made through the tool's folder, seen beside this
rem script and gone from there with its deletion, it shows the two to be one
rem folder under two names (a second drive letter, a short name): the runner
rem is in place already.
for /f "delims=" %%T in ("%~1.\") do copy /y nul "%%~fTvando_install.tmp" >nul 2>&1
for /f "delims=" %%T in ("%~1.\") do if not exist "%%~fTvando_install.tmp" goto :not_writable
set "SAME_FOLDER="
for %%S in ("%~0") do if exist "%%~dpSvando_install.tmp" set "SAME_FOLDER=1"
for /f "delims=" %%T in ("%~1.\") do del "%%~fTvando_install.tmp" >nul 2>&1
for %%S in ("%~0") do if exist "%%~dpSvando_install.tmp" set "SAME_FOLDER="

for /f "delims=" %%T in ("%~1.\") do move "%%~fTvando.exe" "%%~fTvando_original.exe" >nul 2>&1
for /f "delims=" %%T in ("%~1.\") do if not exist "%%~fTvando_original.exe" goto :rename_failed
for %%S in ("%~0") do for /f "delims=" %%T in ("%~1.\") do copy /y "%%~dpSbatchrecorder.exe" "%%~fTvando.exe" >nul 2>&1
if errorlevel 1 goto :copy_failed
for /f "delims=" %%T in ("%~1.\") do if not exist "%%~fTvando.exe" goto :copy_failed

if defined SAME_FOLDER goto :installed
for %%S in ("%~0") do for /f "delims=" %%T in ("%~1.\") do copy /y "%%~dpSvando_batchrunner.exe" "%%~fTvando_batchrunner.exe" >nul 2>&1
if errorlevel 1 goto :runner_not_copied

:installed
for /f "delims=" %%T in ("%~1.\") do echo Batch tool installed in "%%~fT".
echo Every start of vando.exe is now recorded in vandobatch.txt; vando_batchrunner.exe builds the requests.
set "STATUS=0"
goto :end

:no_recorder
for %%S in ("%~0") do >&2 echo install: batchrecorder.exe is missing beside install.cmd in "%%~dpS". Unpack the whole package first.
set "STATUS=2"
goto :end
:no_runner
for %%S in ("%~0") do >&2 echo install: vando_batchrunner.exe is missing beside install.cmd in "%%~dpS". Unpack the whole package first.
set "STATUS=2"
goto :end
:no_folder
for /f "delims=" %%T in ("%~1.\") do >&2 echo install: the folder "%%~fT" does not exist. Nothing was changed.
set "STATUS=3"
goto :end
:already_installed
for /f "delims=" %%T in ("%~1.\") do >&2 echo install: "%%~fTvando_original.exe" already exists, so the batch tool is installed already. Nothing was changed.
set "STATUS=4"
goto :end
:no_tool
for /f "delims=" %%T in ("%~1.\") do >&2 echo install: there is no vando.exe in "%%~fT". Run install.cmd in the scenery tool's folder or give that folder. Nothing was changed.
set "STATUS=5"
goto :end
:not_writable
for /f "delims=" %%T in ("%~1.\") do >&2 echo install: the folder "%%~fT" cannot be written. Nothing was changed.
set "STATUS=6"
goto :end
:rename_failed
for /f "delims=" %%T in ("%~1.\") do >&2 echo install: vando.exe in "%%~fT" could not be renamed; it may be running. Nothing was changed.
set "STATUS=7"
goto :end
:copy_failed
rem A copy cut short by a full disk leaves a piece of the recorder behind.
for /f "delims=" %%T in ("%~1.\") do del "%%~fTvando.exe" >nul 2>&1
for /f "delims=" %%T in ("%~1.\") do move "%%~fTvando_original.exe" "%%~fTvando.exe" >nul 2>&1
for /f "delims=" %%T in ("%~1.\") do if not exist "%%~fTvando.exe" goto :rollback_failed
for /f "delims=" %%T in ("%~1.\") do >&2 echo install: the recorder could not be copied into "%%~fT"; vando.exe was given back its name. Nothing was changed.
set "STATUS=8"
goto :end
:rollback_failed
for /f "delims=" %%T in ("%~1.\") do >&2 echo install: the recorder could not be copied into "%%~fT", and vando_original.exe could not be given back its name. Rename vando_original.exe to vando.exe by hand.
set "STATUS=9"
goto :end
:runner_not_copied
for /f "delims=" %%T in ("%~1.\") do >&2 echo install: the recorder is in place in "%%~fT", but vando_batchrunner.exe could not be copied there; it may be running. Close it and copy vando_batchrunner.exe into that folder.
set "STATUS=10"
goto :end
:tool_missing
for /f "delims=" %%T in ("%~1.\") do >&2 echo install: vando.exe is missing in "%%~fT", which holds vando_original.exe. To get the tool back, click "Remove Tool" in vando_batchrunner.exe or rename vando_original.exe to vando.exe by hand; then run install.cmd again. Nothing was changed.
set "STATUS=11"
goto :end
:too_long
for /f "delims=" %%T in ("%~1.\") do >&2 echo install: the path of the folder "%%~fT" is longer than 237 characters, so the programs cannot work there: the path of vando_batchrunner.exe in it would pass the 259 characters Windows allows. Put the tool into a folder with a shorter path. Nothing was changed.
set "STATUS=12"
goto :end
:too_long_as_given
for /f "delims=" %%A in ("%~1") do >&2 echo install: the path of the folder "%%~A" is longer than 237 characters, so the programs cannot work there: the path of vando_batchrunner.exe in it would pass the 259 characters Windows allows. Put the tool into a folder with a shorter path. Nothing was changed.
set "STATUS=12"
goto :end

:end
if defined WAIT_FOR_KEY pause
exit /b %STATUS%
