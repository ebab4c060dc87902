/* rundriver: drives vando_batchrunner from another process as a user would,
 * for the end-to-end tests and the demo.
 *
 * rundriver <step>... runs the steps in order. A step that reads something
 * prints one JSON array on a line of its own. The first step that fails
 * prints ["error", step, reason] and the driver exits with status 1. Each
 * step is named on standard error as it begins.
 *
 *   timeout=S     bound of each following wait, in seconds (default 120)
 *   start=PATH    start the program PATH with a command line holding only
 *                 its bare file name, as a shell may when it starts a
 *                 program by name from its folder
 *   find          wait for the runner's dialog
 *   find=FOLDER   wait for the dialog of the runner started from FOLDER
 *   type=TEXT     put TEXT into the option box, as typing does
 *   click=NAME    click the dialog's button of that resource name: IDCANCEL,
 *                 IDC_RUN_BATCH or IDC_REMOVE_TOOL
 *   waitrows=N    wait until the list has N rows and the last one a result
 *   waitbuilding=N  wait until the list has N rows and the last one no
 *                 result yet: its tool runs
 *   rows          ["rows", [[run, long, lat, zoom, result], ...]]
 *   times         ["times", [each row's time, ...]]
 *   columns       ["columns", [width, ...]]: the list's columns' widths in
 *                 pixels
 *   timeleft      wait until the time-left label shows a text:
 *                 ["timeleft", its text]
 *   notimeleft    wait until the time-left label is empty
 *   labels        ["labels", result label, call label]
 *   texts         ["texts", [[class, id, text, text width, text height,
 *                 width, height], ...]]: every static text and button of
 *                 the dialog, its text measured on one line with the
 *                 control's own font, and the control's client size, in
 *                 pixels
 *   box           wait for a message box: ["box", its message]
 *   lonebox       wait for a message box of a runner without a dialog (one
 *                 that closes at its start): ["box", its message]
 *   ok            press OK in that message box; wait until it has closed
 *   nobox         fail if the runner shows a message box now, printing
 *                 ["box", its message]
 *   menu          ["menu", [[command id, text], ...]]: the items of the
 *                 dialog's system menu, a separator with id 0 and no text
 *   queue         click "Queue…" and wait for the Queue dialog, unless it
 *                 is open already (from an earlier driver)
 *   queuerows     ["queue", count label, [[#, scenery, zoom, long, lat,
 *                 hi-res, low-res, argument, note, "1" if selected], ...]]
 *   select=ROWS   select exactly these rows of the Queue dialog's list
 *                 (numbers from 0, separated by ","; empty for none)
 *   selected=ROWS wait until exactly these rows are selected: the dialog
 *                 selects anew once it has read the list after a change
 *   qclick=NAME   click the Queue dialog's button of that resource name:
 *                 IDC_QUEUE_REMOVE, IDC_QUEUE_TOP, IDC_QUEUE_UP,
 *                 IDC_QUEUE_DOWN, IDC_QUEUE_REQUEUE or IDCANCEL (Close)
 *   qtexts        the same as texts, for the Queue dialog
 *   qrect         ["qrect", left, top, right, bottom] of the Queue dialog
 *   qclose        click Close in the Queue dialog; wait until it has gone
 *   yes           wait for a Yes/No message box, print ["box", its message]
 *                 and press Yes
 *   info          open the info box by its system menu command, print
 *                 ["info", caption, [[class, id, text], ...]], press OK
 *   rect          ["rect", left, top, right, bottom] of the dialog
 *   minbox        ["minbox", 1 if the dialog has a minimise button, else 0]
 *   pid           ["pid", the runner's process id], which names its
 *                 temporary files
 *   close         click Exit once it is enabled (again, if the click came as
 *                 a run began); wait until the dialog has gone
 *   sysclose      send the system's close command, as the close box, Alt+F4
 *                 and the taskbar's "Close window" do; wait until the dialog
 *                 has gone or its Exit button's text has changed
 *   gone          wait until the dialog has gone
 */
#include "Json.h"
#include "HookChannel.h"
#include "HookProtocol.h"
#include "RunnerWindows.h"
#include "runner/QueueColumns.h"
#include "runner/RunColumns.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdint>
#include <cwchar>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

using namespace runner_windows;

namespace {

constexpr size_t kRunRowCells = std::size(kRunColumns);
constexpr size_t kResultColumn = RunColumnShowing(RunColumnShows::result);
constexpr size_t kTimeColumn = RunColumnShowing(RunColumnShows::duration);
// The Queue list's cells, then whether the row is selected.
constexpr size_t kQueueRowCells = std::size(kQueueColumns) + 1;

struct Session {
    DWORD dwTimeoutMs = 120 * 1000;
    HWND hDialog = nullptr;
    HWND hBox = nullptr;
    HWND hQueue = nullptr;
};

// Each step returns the reason it failed, or the empty string.
using Step = std::string (*)(Session&, const std::wstring&);

// Each record's cells from nFirst up to nEnd.
std::string RecordsJson(const Records& records, size_t nFirst = 0, size_t nEnd = SIZE_MAX)
{
    std::vector<std::string> items;
    for (const std::vector<std::wstring>& cells : records) {
        std::vector<std::string> texts;
        for (size_t i = nFirst; i < cells.size() && i < nEnd; ++i)
            texts.push_back(json::String(cells[i]));
        items.push_back(json::Array(texts));
    }
    return json::Array(items);
}

std::string Timeout(Session& s, const std::wstring& value)
{
    s.dwTimeoutMs = static_cast<DWORD>(std::wcstoul(value.c_str(), nullptr, 10)) * 1000;
    return std::string();
}

std::string Start(Session&, const std::wstring& value)
{
    std::wstring commandLine = value.substr(value.find_last_of(L'\\') + 1);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(value.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return "the program could not be started";
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return std::string();
}

std::string NeedDialog(Session& s)
{
    if (s.hDialog && ::IsWindow(s.hDialog))
        return std::string();
    if (!WaitFor([&] { return (s.hDialog = FindRunnerDialog()) != nullptr; }, s.dwTimeoutMs))
        return "the runner's dialog did not appear";
    return std::string();
}

std::string Find(Session& s, const std::wstring& value)
{
    if (value.empty())
        return NeedDialog(s);
    if (!WaitFor([&] { return (s.hDialog = FindRunnerDialog(value)) != nullptr; }, s.dwTimeoutMs))
        return "no runner's dialog of that folder appeared";
    return std::string();
}

std::string Type(Session& s, const std::wstring& value)
{
    const HWND hEdit = ::GetDlgItem(s.hDialog, IDC_OPTION);
    DWORD_PTR result = 0;
    if (!WaitFor([&] { return TrySend(hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()), result); },
                 s.dwTimeoutMs))
        return "the option box did not answer";
    return std::string();
}

// A button a step may click, by its name in the runner's resources.
struct NamedButton {
    const wchar_t* pszName;
    int nId;
};

const NamedButton kButtons[] = {
    {L"IDCANCEL", IDCANCEL},
    {L"IDC_RUN_BATCH", IDC_RUN_BATCH},
    {L"IDC_REMOVE_TOOL", IDC_REMOVE_TOOL},
    {L"IDC_QUEUE", IDC_QUEUE},
};

const NamedButton kQueueButtons[] = {
    {L"IDCANCEL", IDCANCEL},
    {L"IDC_QUEUE_REMOVE", IDC_QUEUE_REMOVE},
    {L"IDC_QUEUE_TOP", IDC_QUEUE_TOP},
    {L"IDC_QUEUE_UP", IDC_QUEUE_UP},
    {L"IDC_QUEUE_DOWN", IDC_QUEUE_DOWN},
    {L"IDC_QUEUE_REQUEUE", IDC_QUEUE_REQUEUE},
};

// The id of the button of that name, or 0.
int ButtonId(std::span<const NamedButton> buttons, const std::wstring& name)
{
    for (const NamedButton& button : buttons) {
        if (name == button.pszName)
            return button.nId;
    }
    return 0;
}

// Posted, not sent: the click may open a message box, which the next steps
// answer.
void PostClick(HWND hDialog, int nId)
{
    ::PostMessageW(hDialog, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nId)));
}

// Rows as "0,2": the mask the hook takes, one bit a row.
LPARAM RowMask(const std::wstring& value)
{
    LPARAM nMask = 0;
    for (size_t nAt = 0; nAt < value.size();) {
        const size_t nComma = value.find(L',', nAt);
        const std::wstring row = value.substr(nAt, nComma == std::wstring::npos ? std::wstring::npos : nComma - nAt);
        if (!row.empty())
            nMask |= LPARAM(1) << std::wcstoul(row.c_str(), nullptr, 10);
        nAt = nComma == std::wstring::npos ? value.size() : nComma + 1;
    }
    return nMask;
}

// Asks the hook library inside the runner's process about one of its windows
// (a request of HookProtocol.h, its answer nCells texts a record, lParam going
// with it) until done(records) holds; pszNoAnswer is the reason when it did
// not within the timeout.
std::string AskUntil(Session& s, HWND hWnd, const wchar_t* pszRequest, size_t nCells, LPARAM lParam,
                     const std::function<bool(const Records&)>& done, const char* pszNoAnswer, Records& records)
{
    CHookChannel channel(hWnd);
    if (!channel.IsOpen())
        return "the runner's window cannot be asked from here";
    if (!WaitFor([&] { return channel.TryAsk(hWnd, pszRequest, nCells, records, lParam) && done(records); },
                 s.dwTimeoutMs))
        return pszNoAnswer;
    return std::string();
}

bool AnyAnswer(const Records&)
{
    return true;
}

std::string Click(Session& s, const std::wstring& value)
{
    const int nId = ButtonId(kButtons, value);
    if (!nId || !::GetDlgItem(s.hDialog, nId))
        return "the dialog has no such button";
    PostClick(s.hDialog, nId);
    return std::string();
}

std::string Queue(Session& s, const std::wstring&)
{
    if ((s.hQueue = FindSecondDialog(s.hDialog, false)) != nullptr)
        return std::string();
    PostClick(s.hDialog, IDC_QUEUE);
    if (!WaitFor([&] { return (s.hQueue = FindSecondDialog(s.hDialog, false)) != nullptr; }, s.dwTimeoutMs))
        return "the Queue dialog did not appear";
    return std::string();
}

std::string QueueRows(Session& s, const std::wstring&)
{
    Records rows;
    std::wstring count;
    const auto bCountRead = [&](const Records&) { return TryTextOf(::GetDlgItem(s.hQueue, IDC_QUEUE_COUNT), count); };
    const std::string error = AskUntil(s, ::GetDlgItem(s.hQueue, IDC_QUEUE_LIST), HOOK_QUEUE_ROWS_REQUEST,
                                       kQueueRowCells, 0, bCountRead, "the Queue dialog could not be read", rows);
    if (!error.empty())
        return error;
    json::PrintLine(json::Array({json::String(L"queue"), json::String(count), RecordsJson(rows)}));
    return std::string();
}

std::string Select(Session& s, const std::wstring& value)
{
    Records none;
    return AskUntil(s, ::GetDlgItem(s.hQueue, IDC_QUEUE_LIST), HOOK_SELECT_REQUEST, 0, RowMask(value), AnyAnswer,
                    "the rows could not be selected", none);
}

std::string Selected(Session& s, const std::wstring& value)
{
    const LPARAM nWanted = RowMask(value);
    const auto bSelectedAsWanted = [&](const Records& rows) {
        LPARAM nMask = 0;
        for (size_t nRow = 0; nRow < rows.size(); ++nRow) {
            if (rows[nRow].size() == kQueueRowCells && rows[nRow].back() == L"1")
                nMask |= LPARAM(1) << nRow;
        }
        return nMask == nWanted;
    };
    Records rows;
    return AskUntil(s, ::GetDlgItem(s.hQueue, IDC_QUEUE_LIST), HOOK_QUEUE_ROWS_REQUEST, kQueueRowCells, 0,
                    bSelectedAsWanted, "the selection did not come", rows);
}

std::string QueueClick(Session& s, const std::wstring& value)
{
    const int nId = ButtonId(kQueueButtons, value);
    if (!nId)
        return "the Queue dialog has no such button";
    PostClick(s.hQueue, nId);
    return std::string();
}

std::string QueueClose(Session& s, const std::wstring&)
{
    const std::string error = QueueClick(s, L"IDCANCEL");
    if (!error.empty())
        return error;
    const HWND hQueue = s.hQueue;
    s.hQueue = nullptr;
    return WaitFor([&] { return !::IsWindow(hQueue); }, s.dwTimeoutMs) ? std::string() : "the Queue dialog stayed";
}

// Waits until the list has nWanted rows, the last one with a result or
// without.
std::string WaitForRows(Session& s, const std::wstring& value, bool bWithResult)
{
    const size_t nWanted = std::wcstoul(value.c_str(), nullptr, 10);
    const auto bRowsCame = [&](const Records& rows) {
        return rows.size() >= nWanted && (nWanted == 0 || rows[nWanted - 1][kResultColumn].empty() != bWithResult);
    };
    Records rows;
    return AskUntil(s, ::GetDlgItem(s.hDialog, IDC_RUN_LIST), HOOK_ROWS_REQUEST, kRunRowCells, 0, bRowsCame,
                    "the rows did not come", rows);
}

std::string WaitRows(Session& s, const std::wstring& value)
{
    return WaitForRows(s, value, true);
}

std::string WaitBuilding(Session& s, const std::wstring& value)
{
    return WaitForRows(s, value, false);
}

// Takes the hook library's first answer about the window and prints its
// cells nFirst to nEnd as [kind, [[cell, ...], ...]].
std::string AskAndPrint(Session& s, HWND hWnd, const wchar_t* pszRequest, size_t nCells, const wchar_t* pszKind,
                        size_t nFirst = 0, size_t nEnd = SIZE_MAX)
{
    Records records;
    const std::string error =
        AskUntil(s, hWnd, pszRequest, nCells, 0, AnyAnswer, "the runner's window did not answer", records);
    if (!error.empty())
        return error;
    json::PrintLine(json::Array({json::String(pszKind), RecordsJson(records, nFirst, nEnd)}));
    return std::string();
}

std::string ReadRows(Session& s, const std::wstring&)
{
    return AskAndPrint(s, ::GetDlgItem(s.hDialog, IDC_RUN_LIST), HOOK_ROWS_REQUEST, kRunRowCells, L"rows", 0,
                       kTimeColumn);
}

std::string ReadTimes(Session& s, const std::wstring&)
{
    return AskAndPrint(s, ::GetDlgItem(s.hDialog, IDC_RUN_LIST), HOOK_ROWS_REQUEST, kRunRowCells, L"times",
                       kTimeColumn, kTimeColumn + 1);
}

std::string TimeLeft(Session& s, const std::wstring&)
{
    std::wstring text;
    if (!WaitFor([&] { return TryTextOf(::GetDlgItem(s.hDialog, IDC_TIME_LEFT), text) && !text.empty(); },
                 s.dwTimeoutMs))
        return "no time left was shown";
    json::PrintLine(json::Array({json::String(L"timeleft"), json::String(text)}));
    return std::string();
}

std::string NoTimeLeft(Session& s, const std::wstring&)
{
    std::wstring text = L"?";
    if (!WaitFor([&] { return TryTextOf(::GetDlgItem(s.hDialog, IDC_TIME_LEFT), text) && text.empty(); },
                 s.dwTimeoutMs))
        return "the time left stays shown";
    return std::string();
}

// The widths are no pointers, so the list gives them to another process.
std::string Columns(Session& s, const std::wstring&)
{
    const HWND hList = ::GetDlgItem(s.hDialog, IDC_RUN_LIST);
    DWORD_PTR header = 0, nColumns = 0;
    if (!WaitFor([&] {
            return TrySend(hList, LVM_GETHEADER, 0, 0, header) &&
                   TrySend(reinterpret_cast<HWND>(header), HDM_GETITEMCOUNT, 0, 0, nColumns);
        }, s.dwTimeoutMs))
        return "the list did not tell its columns";
    std::vector<std::string> widths;
    for (WPARAM nColumn = 0; nColumn < nColumns; ++nColumn) {
        DWORD_PTR width = 0;
        if (!WaitFor([&] { return TrySend(hList, LVM_GETCOLUMNWIDTH, nColumn, 0, width); }, s.dwTimeoutMs))
            return "the list did not tell a column's width";
        widths.push_back(json::Number(static_cast<long>(width)));
    }
    json::PrintLine(json::Array({json::String(L"columns"), json::Array(widths)}));
    return std::string();
}

// A menu is an object of its own process, which Wine shows to no other.
std::string Menu(Session& s, const std::wstring&)
{
    return AskAndPrint(s, s.hDialog, HOOK_MENU_REQUEST, HOOK_MENU_CELLS, L"menu");
}

std::string Texts(Session& s, const std::wstring&)
{
    return AskAndPrint(s, s.hDialog, HOOK_TEXTS_REQUEST, HOOK_TEXT_CELLS, L"texts");
}

std::string QueueTexts(Session& s, const std::wstring&)
{
    return AskAndPrint(s, s.hQueue, HOOK_TEXTS_REQUEST, HOOK_TEXT_CELLS, L"texts");
}

std::string Labels(Session& s, const std::wstring&)
{
    std::wstring strResult, strCall;
    if (!WaitFor([&] {
            return TryTextOf(::GetDlgItem(s.hDialog, IDC_RESULT), strResult) &&
                   TryTextOf(::GetDlgItem(s.hDialog, IDC_CALL), strCall);
        }, s.dwTimeoutMs))
        return "the labels could not be read";
    json::PrintLine(json::Array({json::String(L"labels"), json::String(strResult), json::String(strCall)}));
    return std::string();
}

std::string PrintBox(HWND hBox, DWORD dwTimeoutMs)
{
    std::wstring text;
    if (!WaitFor([&] { return TryTextOf(::GetDlgItem(hBox, kMessageTextId), text); }, dwTimeoutMs))
        return "the message box could not be read";
    json::PrintLine(json::Array({json::String(L"box"), json::String(text)}));
    return std::string();
}

std::string Box(Session& s, const std::wstring&)
{
    if (!WaitFor([&] { return (s.hBox = FindSecondDialog(s.hDialog, true)) != nullptr; }, s.dwTimeoutMs))
        return "no message box appeared";
    return PrintBox(s.hBox, s.dwTimeoutMs);
}

std::string LoneBox(Session& s, const std::wstring&)
{
    if (!WaitFor([&] { return (s.hBox = FindLoneMessageBox()) != nullptr; }, s.dwTimeoutMs))
        return "no message box of a runner without a dialog appeared";
    return PrintBox(s.hBox, s.dwTimeoutMs);
}

std::string NoBox(Session& s, const std::wstring&)
{
    const HWND hBox = FindSecondDialog(s.hDialog, true);
    if (!hBox)
        return std::string();
    std::wstring text;
    TryTextOf(::GetDlgItem(hBox, kMessageTextId), text);
    json::PrintLine(json::Array({json::String(L"box"), json::String(text)}));
    return "a message box is open";
}

// Presses the button, named pszButton in the reason, and waits until the
// window has closed.
std::string PressButton(HWND hWnd, int nId, const char* pszButton, DWORD dwTimeoutMs)
{
    PostClick(hWnd, nId);
    if (!WaitFor([&] { return !::IsWindow(hWnd); }, dwTimeoutMs))
        return std::string("it did not close on ") + pszButton;
    return std::string();
}

std::string Ok(Session& s, const std::wstring&)
{
    if (!s.hBox)
        return "no message box to answer";
    const HWND hBox = s.hBox;
    s.hBox = nullptr;
    return PressButton(hBox, IDOK, "OK", s.dwTimeoutMs);
}

std::string Yes(Session& s, const std::wstring&)
{
    HWND hBox = nullptr;
    if (!WaitFor([&] { return (hBox = FindYesNoBox(s.hDialog)) != nullptr; }, s.dwTimeoutMs))
        return "no Yes/No message box appeared";
    const std::string error = PrintBox(hBox, s.dwTimeoutMs);
    return error.empty() ? PressButton(hBox, IDYES, "Yes", s.dwTimeoutMs) : error;
}

std::string Info(Session& s, const std::wstring&)
{
    ::PostMessageW(s.hDialog, WM_SYSCOMMAND, ID_SYS_INFO, 0);
    HWND hInfo = nullptr;
    if (!WaitFor([&] { return (hInfo = FindSecondDialog(s.hDialog, false)) != nullptr; }, s.dwTimeoutMs))
        return "the info box did not appear";
    std::wstring strCaption;
    std::vector<std::string> controls;
    const bool bRead = WaitFor([&] {
        controls.clear();
        if (!TryTextOf(hInfo, strCaption))
            return false;
        for (HWND hChild : ChildrenOf(hInfo)) {
            std::wstring text;
            if (!TryTextOf(hChild, text))
                return false;
            controls.push_back(json::Array({json::String(ClassOf(hChild)),
                                            json::Number(static_cast<unsigned short>(::GetDlgCtrlID(hChild))),
                                            json::String(text)}));
        }
        return true;
    }, s.dwTimeoutMs);
    if (!bRead)
        return "the info box could not be read";
    json::PrintLine(json::Array({json::String(L"info"), json::String(strCaption), json::Array(controls)}));
    return PressButton(hInfo, IDOK, "OK", s.dwTimeoutMs);
}

void PrintRect(const wchar_t* pszKind, HWND hWnd)
{
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    json::PrintLine(json::Array({json::String(pszKind), json::Number(rc.left), json::Number(rc.top),
                                 json::Number(rc.right), json::Number(rc.bottom)}));
}

std::string Rect(Session& s, const std::wstring&)
{
    PrintRect(L"rect", s.hDialog);
    return std::string();
}

std::string QueueRect(Session& s, const std::wstring&)
{
    PrintRect(L"qrect", s.hQueue);
    return std::string();
}

std::string MinBox(Session& s, const std::wstring&)
{
    const bool bMinBox = (::GetWindowLongW(s.hDialog, GWL_STYLE) & WS_MINIMIZEBOX) != 0;
    json::PrintLine(json::Array({json::String(L"minbox"), json::Number(bMinBox ? 1 : 0)}));
    return std::string();
}

std::string Pid(Session& s, const std::wstring&)
{
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(s.hDialog, &dwProcess);
    json::PrintLine(json::Array({json::String(L"pid"), json::Number(static_cast<long>(dwProcess))}));
    return std::string();
}

std::string Gone(Session& s, const std::wstring&)
{
    const bool bGone = WaitFor([&] { return s.hDialog ? !::IsWindow(s.hDialog) : !FindRunnerDialog(); },
                               s.dwTimeoutMs);
    return bGone ? std::string() : "the dialog is still there";
}

// As a user does: Exit is clicked once it can be; a click that came as a
// run began is made again. During a build the runner closes once it ends.
std::string Close(Session& s, const std::wstring&)
{
    constexpr DWORD kClickAgainMs = 2000;
    const HWND hExit = ::GetDlgItem(s.hDialog, IDCANCEL);
    const bool bGone = WaitFor([&] {
        if (::IsWindowEnabled(hExit) && !Click(s, L"IDCANCEL").empty())
            return false;
        return WaitFor([&] { return !::IsWindow(s.hDialog); }, kClickAgainMs);
    }, s.dwTimeoutMs);
    return bGone ? std::string() : "the dialog is still there";
}

// Posted as the system posts it. The reads of later steps are sent, and a
// window answers sent messages before it takes posted ones, so the step waits
// until the runner has taken the command: it has closed, or its Exit button
// says that it will.
std::string SysClose(Session& s, const std::wstring&)
{
    const HWND hExit = ::GetDlgItem(s.hDialog, IDCANCEL);
    std::wstring exitBefore;
    if (!WaitFor([&] { return TryTextOf(hExit, exitBefore); }, s.dwTimeoutMs))
        return "the Exit button could not be read";
    if (!::PostMessageW(s.hDialog, WM_SYSCOMMAND, SC_CLOSE, 0))
        return "the close command was not sent";
    const bool bTaken = WaitFor([&] {
        std::wstring exitNow;
        return !::IsWindow(s.hDialog) || (TryTextOf(hExit, exitNow) && exitNow != exitBefore);
    }, s.dwTimeoutMs);
    return bTaken ? std::string() : "the close command was not taken";
}

// What a step works on, which must be there before it runs.
enum class StepNeeds {
    nothing,
    // The runner's dialog, which the step first waits for.
    dialog,
    // The runner's dialog and the Queue dialog an earlier step opened.
    queue,
};

struct StepEntry {
    const wchar_t* pszName;
    Step step;
    StepNeeds needs;
};

using enum StepNeeds;

const StepEntry kSteps[] = {
    {L"timeout", Timeout, nothing},      {L"start", Start, nothing},       {L"find", Find, nothing},
    {L"type", Type, dialog},             {L"click", Click, dialog},        {L"waitrows", WaitRows, dialog},
    {L"waitbuilding", WaitBuilding, dialog}, {L"rows", ReadRows, dialog},  {L"times", ReadTimes, dialog},
    {L"columns", Columns, dialog},       {L"timeleft", TimeLeft, dialog},  {L"notimeleft", NoTimeLeft, dialog},
    {L"labels", Labels, dialog},         {L"texts", Texts, dialog},        {L"menu", Menu, dialog},
    {L"box", Box, dialog},               {L"lonebox", LoneBox, nothing},   {L"ok", Ok, nothing},
    {L"nobox", NoBox, dialog},           {L"info", Info, dialog},          {L"rect", Rect, dialog},
    {L"pid", Pid, dialog},               {L"close", Close, dialog},        {L"gone", Gone, nothing},
    {L"sysclose", SysClose, dialog},     {L"minbox", MinBox, dialog},      {L"queue", Queue, dialog},
    {L"queuerows", QueueRows, queue},    {L"select", Select, queue},       {L"selected", Selected, queue},
    {L"qclick", QueueClick, queue},      {L"qclose", QueueClose, queue},   {L"yes", Yes, dialog},
    {L"qrect", QueueRect, queue},        {L"qtexts", QueueTexts, queue},
};

// The reason the step cannot run yet, or the empty string.
std::string Prepare(Session& s, StepNeeds needs)
{
    if (needs == nothing)
        return std::string();
    const std::string error = NeedDialog(s);
    if (!error.empty() || needs == dialog)
        return error;
    return s.hQueue ? std::string() : "no Queue dialog";
}

std::string RunStep(Session& s, const std::wstring& arg)
{
    const size_t nEquals = arg.find(L'=');
    const std::wstring name = arg.substr(0, nEquals);
    const std::wstring value = nEquals == std::wstring::npos ? std::wstring() : arg.substr(nEquals + 1);
    for (const StepEntry& entry : kSteps) {
        if (name != entry.pszName)
            continue;
        const std::string error = Prepare(s, entry.needs);
        return error.empty() ? entry.step(s, value) : error;
    }
    return "no such step";
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    Session session;
    for (int i = 1; argv && i < argc; ++i) {
        json::Trace(argv[i]);
        const std::string error = RunStep(session, argv[i]);
        if (!error.empty()) {
            json::PrintLine(json::Array({json::String(L"error"), json::String(argv[i]),
                                         json::String(std::wstring(error.begin(), error.end()))}));
            return 1;
        }
    }
    return 0;
}
