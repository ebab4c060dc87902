#pragma once

#include "../ByteString.h"
#include "../Handles.h"
#include "../Menu.h"
#include "../TaskbarButton.h"

#include <cstdint>

#include <functional>
#include <vector>

class CDialog;

// What the headless backend lets a test see and steer.
namespace headless {

struct ProgramRun {
    CString strProgram;
    CString strArguments;
    // The current folder the program was started in.
    CString strFolder;
};

// Every program started through RunProgram, in order. A program file that
// is not there is not started.
std::vector<ProgramRun>& ProgramRuns();
// Replaces starting a real process (the program file must still be there);
// without a handler the program is run through /bin/sh.
void SetProgramHandler(std::function<int(const ProgramRun&)> handler);
const std::function<int(const ProgramRun&)>& ProgramHandler();

// How many bytes the programs have read from files, all files together.
long long& BytesRead();
// How often the programs asked for a file's data to be put on the disk.
int& FileSyncs();

void SetFrameworkInitFails(bool bFails);
bool FrameworkInitFails();

// The elements of the argument vector after the program's own path.
void SetArguments(const std::vector<CString>& arguments);
const std::vector<CString>& Arguments();
// The first element of the argument vector the program sees; a real process
// that sets none sees its own.
void SetProgramPath(const CString& strPath);
const CString& ProgramPath();

// The string table; a missing id loads as the empty string.
void SetStringResource(unsigned nID, const CString& strText);
CString StringResource(unsigned nID);
// The icon of an id, as the resource loader hands it out.
unsigned IconResourceId(HICON hIcon);

struct MessageBoxShown {
    CString strCaption;
    CString strText;
    // It asked Yes or No, rather than showing an OK button.
    bool bYesNo = false;
};
// Every message box shown, in order.
std::vector<MessageBoxShown>& MessageBoxes();
// Shows one: notes it and runs the handler while it is "open".
void ShowMessageBox(const CString& strText);
// Shows one with Yes and No: notes it, runs the handler and gives the answer
// set, No unless a test said otherwise.
bool AskYesNo(const CString& strText);
void SetYesNoAnswer(bool bYes);
// Runs while a message box is open, as the message loop inside it would,
// e.g. to deliver a timer tick.
void SetMessageBoxHandler(std::function<void(const MessageBoxShown&)> handler);

// A dialog run modally fails to be created, for this reason, while it is not
// empty.
void SetDialogCreationError(const CString& strWhy);
const CString& DialogCreationError();

// The template id of every dialog run modally, in order.
std::vector<unsigned>& ModalDialogs();
// Runs while a modal dialog is open; a dialog it leaves open is then closed
// as by Escape.
void SetModalHandler(std::function<void(CDialog&)> handler);
const std::function<void(CDialog&)>& ModalHandler();

// The clock of platform::MonotonicMs: it stands still until a test moves it
// on.
void AdvanceClock(std::uint64_t nMs);
std::uint64_t ClockMs();

// The screen's dots per inch; 96 unless a test sets another.
void SetScreenDpi(int nDpi);
int ScreenDpi();

// Forgets everything recorded and every handler and resource set.
void Reset();

// The in-memory window of a dialog, between Open (or DoModal) and the
// dialog's end: what a test sees on it...
struct ListColumn {
    CString strHeading;
    int nWidth;
};
struct TimerSet {
    unsigned nIDEvent;
    unsigned nElapseMs;
};
struct MenuItem {
    MenuItemKind kind;
    unsigned nID;
    CString strText;
};
struct IconDrawn {
    int x;
    int y;
    HICON hIcon;
};

struct TaskbarShown {
    TaskbarProgress progress;
    int nDone;
    int nTotal;
};

CString ControlText(const CDialog& dlg, int nID);
bool IsEnabled(const CDialog& dlg, int nID);
std::vector<ListColumn> ListColumns(const CDialog& dlg, int nID);
// Each row's texts, column 0 first.
std::vector<std::vector<CString>> ListRows(const CDialog& dlg, int nID);
std::vector<TimerSet> Timers(const CDialog& dlg);
// The items appended to the system menu.
std::vector<MenuItem> SystemMenuItems(const CDialog& dlg);
HICON Icon(const CDialog& dlg, bool bBigIcon);
// How often the dialog was repainted at once.
int UpdateCount(const CDialog& dlg);
// True when a list's rows are on the screen as they are: repainted since
// they last changed.
bool RowsOnScreen(const CDialog& dlg, int nID);
int IconBackgroundErases(const CDialog& dlg);
std::vector<IconDrawn> IconsDrawn(const CDialog& dlg);
// Every progress shown on the window's taskbar button, in order.
std::vector<TaskbarShown> TaskbarProgressShown(const CDialog& dlg);
// How often its button was set flashing.
int TaskbarFlashes(const CDialog& dlg);
// The rows of a list that are selected, in order.
std::vector<int> SelectedRows(const CDialog& dlg, int nID);
bool IsEnded(const CDialog& dlg);
int EndResult(const CDialog& dlg);

// ... and what a user or the system does to it. Every event goes through the
// dialog's one dispatch; a dialog that has ended takes none.
void Open(CDialog& dlg);
void SetIconic(CDialog& dlg, bool bIconic);
void SetClientSize(CDialog& dlg, int nWidth, int nHeight);
// Whether the window is the one in front; it is, until a test says not.
void SetInFront(CDialog& dlg, bool bInFront);
// Replaces the control's text and, as an edit box does, reports the change.
void Type(CDialog& dlg, int nID, const CString& strText);
void Click(CDialog& dlg, int nID);
// Selects exactly these rows of a list, as clicks on them do.
void Select(CDialog& dlg, int nID, const std::vector<int>& rows);
// Each returns whether the dialog handled the event.
bool Tick(CDialog& dlg, unsigned nIDEvent);
bool SysCommand(CDialog& dlg, unsigned nID);
bool Paint(CDialog& dlg);
HICON QueryDragIcon(CDialog& dlg);

} // namespace headless
