/*
 * Keeps the headless backend's shared record of what a test has arranged and what the program has
 * done, such as started programs, bytes read, message boxes, modal dialogs, string resources,
 * arguments, a manual clock and the screen DPI. Each accessor reads or writes one field of a
 * single global State. A value set by a test stays in force until Reset swaps in a default State.
 * A message box is noted before the test's handler runs, so the handler already finds it in
 * MessageBoxes().
 */
#include "Headless.h"

#include "../WinApp.h"

#include <map>

namespace headless {

namespace {

// Everything a test has set or the programs have done, forgotten at once by
// Reset.
struct State {
    std::vector<ProgramRun> runs;
    std::function<int(const ProgramRun&)> programHandler;
    long long nBytesRead = 0;
    int nFileSyncs = 0;
    bool bInitFails = false;
    CString strProgramPath;
    std::vector<CString> arguments;
    std::map<unsigned, CString> strings;
    std::vector<MessageBoxShown> messageBoxes;
    std::function<void(const MessageBoxShown&)> messageBoxHandler;
    bool bYesNoAnswer = false;
    std::vector<unsigned> modalDialogs;
    std::function<void(CDialog&)> modalHandler;
    CString strDialogCreationError;
    std::uint64_t nClockMs = 0;
    int nScreenDpi = 96;
};

// The one instance every accessor works on; handlers stored here live until Reset replaces them.
State g_state;

// Notes the box and runs the handler while it is "open".
void OpenMessageBox(const CString& strText, bool bYesNo)
{
    // The caption is the application title at the moment the box opens, not when a test inspects
    // it.
    const MessageBoxShown shown{AfxGetAppTitle(), strText, bYesNo};
    g_state.messageBoxes.push_back(shown);
    if (g_state.messageBoxHandler)
        g_state.messageBoxHandler(shown);
}

} // namespace

void SetDialogCreationError(const CString& strWhy)
{
    g_state.strDialogCreationError = strWhy;
}

const CString& DialogCreationError()
{
    return g_state.strDialogCreationError;
}

std::vector<ProgramRun>& ProgramRuns()
{
    return g_state.runs;
}

void SetProgramHandler(std::function<int(const ProgramRun&)> handler)
{
    g_state.programHandler = std::move(handler);
}

const std::function<int(const ProgramRun&)>& ProgramHandler()
{
    return g_state.programHandler;
}

long long& BytesRead()
{
    return g_state.nBytesRead;
}

int& FileSyncs()
{
    return g_state.nFileSyncs;
}

void SetFrameworkInitFails(bool bFails)
{
    g_state.bInitFails = bFails;
}

bool FrameworkInitFails()
{
    return g_state.bInitFails;
}

void SetProgramPath(const CString& strPath)
{
    g_state.strProgramPath = strPath;
}

const CString& ProgramPath()
{
    return g_state.strProgramPath;
}

void SetArguments(const std::vector<CString>& arguments)
{
    g_state.arguments = arguments;
}

const std::vector<CString>& Arguments()
{
    return g_state.arguments;
}

void SetStringResource(unsigned nID, const CString& strText)
{
    g_state.strings[nID] = strText;
}

CString StringResource(unsigned nID)
{
    const auto it = g_state.strings.find(nID);
    // An id never set yields an empty CString without adding an entry, as operator[] would.
    return it == g_state.strings.end() ? CString() : it->second;
}

std::vector<MessageBoxShown>& MessageBoxes()
{
    return g_state.messageBoxes;
}

void ShowMessageBox(const CString& strText)
{
    OpenMessageBox(strText, false);
}

bool AskYesNo(const CString& strText)
{
    OpenMessageBox(strText, true);
    // The answer is read after the handler has run, so a handler may call SetYesNoAnswer to decide
    // this very box.
    return g_state.bYesNoAnswer;
}

void SetYesNoAnswer(bool bYes)
{
    g_state.bYesNoAnswer = bYes;
}

void SetMessageBoxHandler(std::function<void(const MessageBoxShown&)> handler)
{
    g_state.messageBoxHandler = std::move(handler);
}

std::vector<unsigned>& ModalDialogs()
{
    return g_state.modalDialogs;
}

void SetModalHandler(std::function<void(CDialog&)> handler)
{
    g_state.modalHandler = std::move(handler);
}

const std::function<void(CDialog&)>& ModalHandler()
{
    return g_state.modalHandler;
}

void AdvanceClock(std::uint64_t nMs)
{
    // Moves only forward: from a fresh state, AdvanceClock(500) twice makes ClockMs() return 1000.
    g_state.nClockMs += nMs;
}

std::uint64_t ClockMs()
{
    return g_state.nClockMs;
}

void SetScreenDpi(int nDpi)
{
    g_state.nScreenDpi = nDpi;
}

int ScreenDpi()
{
    return g_state.nScreenDpi;
}

void Reset()
{
    // A fresh State also brings back the defaults that are not zero, such as a screen DPI of 96.
    g_state = State();
}

} // namespace headless
