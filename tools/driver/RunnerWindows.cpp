/*
 * Finds the runner's windows among all top-level windows, and talks to them through bounded sent
 * messages. EnumWindows collects the top-level windows. They are then filtered by the system
 * dialog class and visibility, by the runner's caption, and by which control ids they hold.
 * Dialogs are tied to the runner by process id, and optionally by the folder of its program.
 * WaitFor polls a condition and pumps messages between tries. TrySend gives up after kAnswerMs, so
 * a busy runner thread yields false rather than a hang.
 */
#include "RunnerWindows.h"

#include <algorithm>

namespace runner_windows {

namespace {

constexpr DWORD kStepMs = 50;
constexpr UINT kAnswerMs = 1000;
// The system's class name for dialog boxes, which message boxes share.
const wchar_t kDialogClass[] = L"#32770";
const wchar_t kRunnerTitle[] = L"vando_batchrunner";

std::wstring CaptionOf(HWND hWnd)
{
    wchar_t text[512] = L"";
    ::GetWindowTextW(hWnd, text, sizeof text / sizeof text[0]);
    return text;
}

bool IsDialog(HWND hWnd)
{
    // Hidden dialogs never count.
    return ClassOf(hWnd) == kDialogClass && ::IsWindowVisible(hWnd);
}

BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> windows;
    ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Waits one step, meanwhile taking the messages other programs send us,
// such as the rows the hook library hands over.
void Pause()
{
    // Posted messages are dispatched first. The wait then lasts up to kStepMs, and ends early when
    // a message is sent to this thread.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kStepMs, QS_SENDMESSAGE);
}

DWORD ProcessOf(HWND hWnd)
{
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    return dwProcess;
}

// The folder of the program that owns the window, as the system names it.
std::wstring ProgramFolderOf(HWND hWnd)
{
    const HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ProcessOf(hWnd));
    // A process that cannot be opened gives an empty folder, so it matches no non-empty folder.
    if (!hProcess)
        return std::wstring();
    std::vector<wchar_t> path(32768, L'\0');
    DWORD n = static_cast<DWORD>(path.size());
    // On input, n is the buffer size; on success, it is the number of characters written.
    const bool bNamed = ::QueryFullProcessImageNameW(hProcess, 0, path.data(), &n) != 0;
    ::CloseHandle(hProcess);
    const std::wstring program(path.data(), bNamed ? n : 0);
    // For example, "C:\runs\app.exe" gives "C:\runs"; a path without a backslash gives the empty
    // string.
    const size_t nSeparator = program.rfind(L'\\');
    return nSeparator == std::wstring::npos ? std::wstring() : program.substr(0, nSeparator);
}

bool SameFolder(const std::wstring& a, const std::wstring& b)
{
    // Ordinal comparison ignoring case. A trailing backslash makes the two folders differ.
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

bool IsRunnerDialog(HWND hWnd)
{
    // Only the main dialog holds IDC_RUN_LIST, which sets it apart from message boxes with the
    // same caption.
    return IsDialog(hWnd) && CaptionOf(hWnd) == kRunnerTitle && ::GetDlgItem(hWnd, IDC_RUN_LIST);
}

// A message box of the runner that has the button nButton.
bool IsMessageBox(HWND hWnd, int nButton)
{
    return IsDialog(hWnd) && CaptionOf(hWnd) == kRunnerTitle && ::GetDlgItem(hWnd, kMessageTextId) &&
           ::GetDlgItem(hWnd, nButton);
}

// The first visible dialog of hMain's process, other than hMain, that the
// filter takes; null if none.
HWND FindOtherDialog(HWND hMain, const std::function<bool(HWND)>& filter)
{
    for (HWND hWnd : TopLevelWindows()) {
        if (hWnd != hMain && IsDialog(hWnd) && ProcessOf(hWnd) == ProcessOf(hMain) && filter(hWnd))
            return hWnd;
    }
    return nullptr;
}

} // namespace

bool WaitFor(const std::function<bool()>& condition, DWORD dwTimeoutMs)
{
    const DWORD dwStart = ::GetTickCount();
    for (;;) {
        if (condition())
            return true;
        // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap. The
        // condition is checked once even with a timeout of 0.
        if (::GetTickCount() - dwStart >= dwTimeoutMs)
            return false;
        Pause();
    }
}

bool TrySend(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, DWORD_PTR& result)
{
    result = 0;
    return ::SendMessageTimeoutW(hWnd, uMsg, wParam, lParam, SMTO_NORMAL, kAnswerMs, &result) != 0;
}

bool TryTextOf(HWND hWnd, std::wstring& text)
{
    DWORD_PTR nLength = 0;
    if (!TrySend(hWnd, WM_GETTEXTLENGTH, 0, 0, nLength))
        return false;
    // One character more than the reported length, for the terminating zero. For example, length 5
    // gives a 6-character buffer, and 5 characters are copied.
    std::vector<wchar_t> buffer(nLength + 1, L'\0');
    DWORD_PTR nCopied = 0;
    if (!TrySend(hWnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), nCopied))
        return false;
    // The count is clamped so the assigned text stays within the buffer.
    text.assign(buffer.data(), nCopied < buffer.size() ? nCopied : buffer.size() - 1);
    return true;
}

std::wstring ClassOf(HWND hWnd)
{
    wchar_t name[256] = L"";
    ::GetClassNameW(hWnd, name, sizeof name / sizeof name[0]);
    return name;
}

std::vector<HWND> ChildrenOf(HWND hParent)
{
    std::vector<HWND> children;
    ::EnumChildWindows(hParent, CollectWindow, reinterpret_cast<LPARAM>(&children));
    return children;
}

HWND FindRunnerDialog(const std::wstring& folder)
{
    for (HWND hWnd : TopLevelWindows()) {
        // An empty folder takes the first runner dialog found, whatever its folder.
        if (IsRunnerDialog(hWnd) && (folder.empty() || SameFolder(ProgramFolderOf(hWnd), folder)))
            return hWnd;
    }
    return nullptr;
}

HWND FindSecondDialog(HWND hMain, bool bMessageBox)
{
    return FindOtherDialog(hMain, [&](HWND hWnd) {
        // Message boxes carry the runner's caption. So with bMessageBox false, only dialogs with a
        // caption of their own are taken.
        return bMessageBox ? IsMessageBox(hWnd, IDOK) : CaptionOf(hWnd) != kRunnerTitle;
    });
}

HWND FindYesNoBox(HWND hMain)
{
    return FindOtherDialog(hMain, [](HWND hWnd) { return IsMessageBox(hWnd, IDYES) && ::GetDlgItem(hWnd, IDNO); });
}

HWND FindLoneMessageBox()
{
    const std::vector<HWND> windows = TopLevelWindows();
    for (HWND hBox : windows) {
        if (!IsMessageBox(hBox, IDOK))
            continue;
        // A box counts only when no main runner dialog of the same process exists.
        const bool bHasDialog = std::any_of(windows.begin(), windows.end(), [&](HWND hWnd) {
            return IsRunnerDialog(hWnd) && ProcessOf(hWnd) == ProcessOf(hBox);
        });
        if (!bHasDialog)
            return hBox;
    }
    return nullptr;
}

} // namespace runner_windows
